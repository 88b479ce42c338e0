#!/usr/bin/env python3
"""A one-process SMTP server for the mail tests: implicit TLS from the first byte, a login that
must match, and every accepted message written as JSON for the test to read.

Usage: smtps_test_server.py CERT KEY OUTPUT_JSON
The login comes from the environment (TEST_SMTP_USER, TEST_SMTP_PASSWORD), not the command line;
with TEST_SMTP_REJECT_RCPT set, every recipient is refused in a reply of two lines that repeats
it and the password; TEST_SMTP_DEFER_RCPT turns recipients away for now (451);
TEST_SMTP_REJECT_MAIL refuses the sender; TEST_SMTP_REJECT_DATA refuses the message once it has
been sent; with TEST_SMTP_PLAIN set, the server speaks plain SMTP without TLS.
Prints "PORT <n>" once it listens on 127.0.0.1. Exits when its standard input closes (the test
ended, however it ended) or after two minutes.
"""
import asyncio
import base64
import email
import email.policy
import json
import logging
import os
import ssl
import sys
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

CERT, KEY, OUTPUT = sys.argv[1:4]
# The connection is TLS from its first byte, which aiosmtpd does not count as TLS for AUTH; the
# authenticator checks it instead, and the library's warnings about it are only noise here.
warnings.simplefilter("ignore")
logging.getLogger("mail.log").setLevel(logging.ERROR)

USER = os.environ["TEST_SMTP_USER"]
PASSWORD = os.environ["TEST_SMTP_PASSWORD"]


def authenticate(server, session, envelope, mechanism, auth_data):
    tls = server.transport is not None and server.transport.get_extra_info("sslcontext")
    ok = (tls is not None and isinstance(auth_data, LoginPassword)
          and auth_data.login.decode() == USER and auth_data.password.decode() == PASSWORD)
    if not ok:
        return AuthResult(success=False, handled=False)
    return AuthResult(success=True, auth_data=auth_data)


class Recorder:
    async def handle_MAIL(self, server, session, envelope, address, mail_options):
        if os.environ.get("TEST_SMTP_REJECT_MAIL"):
            return "553 5.7.1 <%s> may not send here" % address
        envelope.mail_from = address
        envelope.mail_options.extend(mail_options)
        return "250 OK"

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # A server that repeats secrets in its refusal, for the tests that the client hides them.
        if os.environ.get("TEST_SMTP_REJECT_RCPT"):
            return ("550-5.1.1 <%s> unknown here\r\n550 5.1.1 (login %s)" % (address, PASSWORD))
        if os.environ.get("TEST_SMTP_DEFER_RCPT"):
            return "451 4.3.0 <%s> mailbox busy, try again later" % address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if os.environ.get("TEST_SMTP_REJECT_DATA"):
            return "554 5.7.1 Message refused as spam"
        raw = envelope.original_content or envelope.content
        message = email.message_from_bytes(raw, policy=email.policy.default)
        parts = list(message.iter_parts()) if message.is_multipart() else []
        record = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": session.auth_data.login.decode(),
            "subject": str(message["subject"]),
            "from": str(message["from"]),
            "to": str(message["to"]),
            "content_type": message.get_content_type(),
            "body": parts[0].get_content() if parts else "",
            "body_type": parts[0].get_content_type() if parts else "",
            "body_charset": parts[0].get_content_charset() if parts else "",
            "attachments": [
                {"filename": p.get_filename(), "content_type": p.get_content_type(),
                 "data": base64.b64encode(p.get_payload(decode=True)).decode()}
                for p in parts[1:]
            ],
            "raw": base64.b64encode(raw).decode(),
        }
        temp = OUTPUT + ".part"
        with open(temp, "w") as out:
            json.dump(record, out)
        os.replace(temp, OUTPUT)
        return "250 OK"


def watch_stdin():
    sys.stdin.buffer.read()
    os._exit(0)


async def main():
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(CERT, KEY)
    server = await asyncio.get_running_loop().create_server(
        lambda: SMTP(Recorder(), decode_data=False, authenticator=authenticate,
                     auth_required=True, auth_require_tls=False, hostname="localhost"),
        "127.0.0.1", 0, ssl=None if os.environ.get("TEST_SMTP_PLAIN") else context)
    print("PORT %d" % server.sockets[0].getsockname()[1], flush=True)
    threading.Thread(target=watch_stdin, daemon=True).start()
    await asyncio.sleep(120)


asyncio.run(main())
