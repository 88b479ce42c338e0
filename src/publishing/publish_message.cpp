#include "publishing/publish_message.h"

#include "common/file_utils.h"
#include "common/rounding.h"
#include "common/text_fields.h"
#include "common/text_files.h"
#include "platform/imaging/kit_image.h"

#include <QFileInfo>

#include <exception>

namespace trinkora::publishing {

namespace {

// The limit for a sent photo's longer side, in pixels.
constexpr int kLongestSentSide = 800;

QString NicknameFile(const QString& dataFolder) {
  return dataFolder + QStringLiteral("/Nickname.txt");
}

// An empty path counts as absent without touching the file system.
bool Present(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

}  // namespace

PublishFiles PublishFilesFor(const QString& publishPrefix, const QString& ornamentsFolder,
                             const QString& ornamentName) {
  // The photo lives beside the ornament files; the model, pattern and sent photo share the run's
  // prefix with O, P and M suffixes.
  return {ornamentsFolder + QLatin1Char('/') + ornamentName + QStringLiteral(".png"),
          publishPrefix + QStringLiteral("O.png"), publishPrefix + QStringLiteral("P.png"),
          publishPrefix + QStringLiteral("M.png")};
}

QString ComposeSubject(const QString& ornName, const QString& tags) {
  return ornName + QStringLiteral(" tags: trinkora ") + tags;
}

QString ComposeBody(const QString& ornName, const QString& nickname, const QString& description) {
  return ornName + QStringLiteral(" by ") + nickname + QStringLiteral(" - ") + description;
}

// The order is model, pattern, photo, and a file that does not exist is skipped rather than
// failing the send.
QStringList ChooseAttachments(const PublishFiles& files, bool sendPattern, bool photoMade) {
  QStringList attachments;
  if (Present(files.ModelPictureFile)) attachments << files.ModelPictureFile;
  if (sendPattern && Present(files.PatternPictureFile)) attachments << files.PatternPictureFile;
  if (photoMade && Present(files.PhotoPictureFile)) attachments << files.PhotoPictureFile;
  return attachments;
}

int PhotoSendWidth(QSize photo) {
  // A zero or negative side returns the width unchanged, which also avoids dividing by zero.
  if (photo.width() <= 0 || photo.height() <= 0) return photo.width();
  const float r = static_cast<float>(photo.width()) / static_cast<float>(photo.height());
  // Landscape or square over the limit: 1600×1200 gives r 1.33 and returns 800.
  if (r >= 1 && photo.width() > kLongestSentSide) return kLongestSentSide;
  // Portrait over the limit scales the width by the ratio: 600×1200 gives r 0.5 and 0.5×800 = 400.
  // A 700×500 photo is within the limit and keeps 700.
  if (r < 1 && photo.height() > kLongestSentSide)
    return static_cast<int>(RoundHalfEven(static_cast<double>(r * kLongestSentSide)));
  return photo.width();
}

bool MakePhotoAttachment(const QString& photo, const QString& sent, QString* error) {
  try {
    imaging::KitImage image;
    image.LoadFile(photo);
    const int width = PhotoSendWidth(QSize(image.Width(), image.Height()));
    // A photo that is already small enough is saved without resampling.
    if (width != image.Width()) image.Resample(width, 0);
    image.SaveFile(sent, imaging::SaveFormat::Png);
    return true;
  } catch (const std::exception& e) {
    // Every std::exception from loading, resampling or saving becomes false, with its what() text
    // when error is not null.
    if (error) *error = QString::fromStdString(e.what());
    return false;
  }
}

QString ReadNickname(const QString& dataFolder) {
  const QString path = NicknameFile(dataFolder);
  if (!FileExists(path)) return {};
  const auto text = ReadTextFile(path, 64 * 1024);
  if (!text) return {};
  const QStringList lines = SplitLines(*text);
  // Only the first line is the nickname; an empty file gives an empty name.
  return lines.isEmpty() ? QString() : lines.constFirst();
}

bool WriteNickname(const QString& dataFolder, const QString& nickname) {
  // One line, whatever the box held.
  QString line = nickname;
  // CR and LF become spaces, so "Ann\r\nB" is stored as "Ann  B" and ReadNickname's first line
  // returns the whole name.
  line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return WriteTextFileAtomic(NicknameFile(dataFolder), line + QLatin1Char('\n'));
}

mail::MailMessage ComposeMessage(const QString& ornName, const QString& tags,
                                 const QString& nickname, const QString& description,
                                 const mail::MailSettings& settings,
                                 const QStringList& attachments) {
  mail::MailMessage message;
  message.subject = ComposeSubject(ornName, tags);
  message.body = ComposeBody(ornName, nickname, description);
  message.sender = settings.account;
  // The recipient is given only as an address, with no display name.
  message.recipientName = QString();
  message.recipient = settings.uploadAddress;
  message.attachments = attachments;
  return message;
}

}  // namespace trinkora::publishing
