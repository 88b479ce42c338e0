#pragma once
// The picture title: the hint shown over the title label, and the title editing routine with
// its dialog (nothing in the window opens it yet).

#include <QDialog>
#include <QPoint>
#include <QString>

class QLineEdit;

namespace trinkora {

inline constexpr const char* kPictureTitleHint = "Click to Change Title";

// The title the label takes from the dialog's text: an empty one becomes a blank title of
// two lines, so the label keeps its size.
QString PictureTitleFromEntry(const QString& entered);

// The title dialog: "Enter picture title then click OK", a text box and OK. There is no
// Cancel; closing it another way keeps the old title.
class GetPicTitle final : public QDialog {
 public:
  GetPicTitle(QString& PicTitleText, QPoint topLeft, QWidget* parent = nullptr);
  void OKBut_Click();
  QLineEdit* PicTitle = nullptr;

 private:
  QString& text_;
};

// Opens the dialog just below the triangle view's left edge (topLeft, in screen pixels) on
// title and returns the label's new title.
QString EditPictureTitle(const QString& title, QPoint topLeft, QWidget* parent);

}  // namespace trinkora
