// Starts a program, waits, saves a picture of the whole screen and ends the program: a
// screenshot of a window under a virtual X server, without any other tool.
//
//   xvfb-run -a -s "-screen 0 1280x800x24" screen_grab shot.png 4 -- Trinkora
//
// Runs on the xcb platform (the screen of the X server in DISPLAY).

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "xcb");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  const qsizetype dashes = args.indexOf(QStringLiteral("--"));
  if (args.size() < 5 || dashes != 3) {
    std::fprintf(stderr, "usage: screen_grab OUT.png SECONDS -- PROGRAM [ARGUMENTS...]\n");
    return 2;
  }
  const QString out = args.at(1);
  bool ok = false;
  const double seconds = args.at(2).toDouble(&ok);
  if (!ok || seconds < 0) {
    std::fprintf(stderr, "screen_grab: SECONDS must be a number of seconds\n");
    return 2;
  }

  QProcess program;
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  program.setProcessEnvironment(env);
  program.start(args.at(4), args.mid(5));
  if (!program.waitForStarted(10000)) {
    std::fprintf(stderr, "screen_grab: the program did not start\n");
    return 1;
  }
  int result = 1;
  QTimer::singleShot(static_cast<int>(seconds * 1000), [&] {
    const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
    if (!shot.isNull() && shot.save(out, "PNG"))
      result = 0;
    else
      std::fprintf(stderr, "screen_grab: could not save %s\n", qPrintable(out));
    program.terminate();
    if (!program.waitForFinished(10000)) program.kill();
    app.quit();
  });
  app.exec();
  return result;
}
