#pragma once
// A Prompts that answers from a script and records everything it was asked, for tests.
// An OK-only message needs no scripted answer; any other prompt without one fails the test.

#include "platform/desktop/prompts.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

namespace trinkora::testing {

struct PromptRecord {
  enum class Kind { Message, Input, OpenFile, SaveFile, Color, Error } kind;
  QString text;   // message text, input prompt, dialog title or error message
  QString title;
  desktop::Buttons buttons = desktop::Buttons::OK;
};

class ScriptedPrompts final : public desktop::Prompts {
 public:
  ScriptedPrompts& Answer(desktop::Answer answer) {
    Reply& r = Push(Reply::Kind::Answer);
    r.answer = answer;
    return *this;
  }
  ScriptedPrompts& Text(std::optional<QString> text) {
    Reply& r = Push(Reply::Kind::Text);
    r.text = std::move(text);
    return *this;
  }
  ScriptedPrompts& Color(std::optional<QColor> color) {
    Reply& r = Push(Reply::Kind::Color);
    r.color = std::move(color);
    return *this;
  }
  ScriptedPrompts& Choose(desktop::ErrorChoice choice) {
    Reply& r = Push(Reply::Kind::Choice);
    r.choice = choice;
    return *this;
  }

  desktop::Answer MessageBox(const desktop::Message& message) override {
    Record({PromptRecord::Kind::Message, message.text, message.title, message.buttons});
    if (replies_.empty() && message.buttons == desktop::Buttons::OK) return desktop::Answer::OK;
    const Reply* r = Next(Reply::Kind::Answer);
    return r ? r->answer : desktop::Answer::Cancel;
  }
  std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                  const QString&) override {
    Record({PromptRecord::Kind::Input, prompt, title});
    return NextText();
  }
  std::optional<QString> OpenFileDialog(const desktop::FileDialogRequest& r) override {
    Record({PromptRecord::Kind::OpenFile, r.title, r.folder});
    lastFileRequest = r;
    return NextText();
  }
  std::optional<QString> SaveFileDialog(const desktop::FileDialogRequest& r) override {
    Record({PromptRecord::Kind::SaveFile, r.title, r.folder});
    lastFileRequest = r;
    return NextText();
  }
  std::optional<QColor> ColorDialog(const QColor&, const QString& title) override {
    Record({PromptRecord::Kind::Color, title, title});
    const Reply* r = Next(Reply::Kind::Color);
    return r ? r->color : std::nullopt;
  }
  void Beep() override { ++beeps; }
  desktop::ErrorChoice ErrorDialog(const QString& message) override {
    Record({PromptRecord::Kind::Error, message, {}});
    const Reply* r = Next(Reply::Kind::Choice);
    return r ? r->choice : desktop::ErrorChoice::Cancel;
  }

  // The texts of every message box shown, in order.
  QStringList MessageTexts() const {
    QStringList texts;
    for (const auto& r : shown)
      if (r.kind == PromptRecord::Kind::Message) texts << r.text;
    return texts;
  }
  bool ScriptUsedUp() const { return replies_.empty(); }

  std::vector<PromptRecord> shown;
  desktop::FileDialogRequest lastFileRequest;
  int beeps = 0;
  // Called as each prompt is shown, before it is answered: a test's look inside the command
  // that asks.
  std::function<void()> onPrompt;

 private:
  struct Reply {
    enum class Kind { Answer, Text, Color, Choice };
    explicit Reply(Kind k) : kind(k) {}
    Kind kind;
    desktop::Answer answer = desktop::Answer::Cancel;
    std::optional<QString> text;
    std::optional<QColor> color;
    desktop::ErrorChoice choice = desktop::ErrorChoice::Cancel;
  };

  Reply& Push(Reply::Kind kind) {
    replies_.emplace_back(kind);
    return replies_.back();
  }
  void Record(PromptRecord record) {
    shown.push_back(std::move(record));
    if (onPrompt) onPrompt();
  }
  // The next scripted reply, which must be of the kind the prompt takes; null (after a test
  // failure) when the script has none or the wrong kind.
  const Reply* Next(Reply::Kind kind) {
    if (replies_.empty()) {
      ADD_FAILURE() << "unscripted prompt: " << shown.back().text.toStdString();
      return nullptr;
    }
    current_ = std::move(replies_.front());
    replies_.pop_front();
    if (current_.kind == kind) return &current_;
    ADD_FAILURE() << "scripted reply of the wrong kind for: " << shown.back().text.toStdString();
    return nullptr;
  }
  std::optional<QString> NextText() {
    const Reply* r = Next(Reply::Kind::Text);
    return r ? r->text : std::nullopt;
  }

  Reply current_{Reply::Kind::Answer};
  std::deque<Reply> replies_;
};

}  // namespace trinkora::testing
