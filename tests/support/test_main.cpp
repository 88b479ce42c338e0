/*
 * Gives each test its own temporary home: a Google Test listener creates the folder when a test
 * starts, points HOME and the XDG variables into it, and deletes it when the test ends. The
 * helpers below build paths in that folder or in the source fixtures and read or write whole
 * files. `gHome` is the only shared state. It is null outside a test, so `TestHome` then falls
 * back to the system temp folder.
 */
#include "test_home.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDirIterator>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace trinkora::testing {

namespace {

// Owns the current test's folder. Resetting it deletes the folder.
std::unique_ptr<QTemporaryDir> gHome;

void SetEnv(const char* name, const QString& value) {
  ::setenv(name, QFile::encodeName(value).constData(), 1);
}

class TemporaryHome final : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    // `QTemporaryDir` replaces the XXXXXX with unique characters, so no two tests share a folder.
    gHome = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/trinkora-test-XXXXXX"));
    const QString home = gHome->path();
    const char* names[][2] = {{"XDG_DATA_HOME", ".local/share"}, {"XDG_CONFIG_HOME", ".config"},
                              {"XDG_CACHE_HOME", ".cache"},      {"XDG_STATE_HOME", ".local/state"},
                              {"XDG_RUNTIME_DIR", "runtime"}};
    for (auto& [name, sub] : names) {
      const QString path = home + QLatin1Char('/') + QLatin1String(sub);
      QDir().mkpath(path);
      SetEnv(name, path);
    }
    // Owner-only access matches what the XDG spec demands of a runtime folder.
    QFile::setPermissions(home + QStringLiteral("/runtime"), QFileDevice::ReadOwner |
                                                                 QFileDevice::WriteOwner |
                                                                 QFileDevice::ExeOwner);
    SetEnv("HOME", home);
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    // Folders a test left without write permission must still go.
    if (gHome) {
      QDirIterator::IteratorFlags flags = QDirIterator::Subdirectories;
      QDirIterator it(gHome->path(), QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, flags);
      while (it.hasNext()) QFile::setPermissions(it.next(), QFileDevice::ReadOwner |
                                                                QFileDevice::WriteOwner |
                                                                QFileDevice::ExeOwner);
    }
    // Destroying the `QTemporaryDir` removes the whole tree. The permission pass above lets that
    // removal succeed.
    gHome.reset();
  }
};

}  // namespace

QString TestHome() { return gHome ? gHome->path() : QDir::tempPath(); }

QString TestPath(const QString& relative) { return TestHome() + QLatin1Char('/') + relative; }

QString FixturePath(const QString& relative) {
  return QStringLiteral(TRINKORA_SOURCE_DIR "/tests/fixtures/") + relative;
}

QByteArray ReadAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  // A failed or short write marks the test failed but still returns the path, so the test carries
  // on.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
    ADD_FAILURE() << "cannot write " << path.toStdString();
  return path;
}

}  // namespace trinkora::testing

int main(int argc, char** argv) {
  // Tests never need a display; the offscreen platform gives real widgets without one.
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::testing::InitGoogleTest(&argc, argv);
  // Created after `InitGoogleTest` has stripped its own flags, so Qt never sees them.
  QApplication app(argc, argv);
  ::testing::UnitTest::GetInstance()->listeners().Append(new trinkora::testing::TemporaryHome);
  return RUN_ALL_TESTS();
}
