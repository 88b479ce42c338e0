#pragma once
// The main window: the composition root that owns the document, the preview and the editor
// state and wires the services between them.

#include <QMainWindow>

namespace trinkora {

class TrinkoraMain final : public QMainWindow {
  Q_OBJECT
 public:
  explicit TrinkoraMain(QWidget* parent = nullptr);
};

}  // namespace trinkora
