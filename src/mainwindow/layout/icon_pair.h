#pragma once
// A two-state icon: two pictures in one place, of which one shows. The picture that shows is
// the state (index 0 or 1), so the state and what the user sees cannot disagree. A click
// reports the index of the picture clicked; the handler decides whether the state changes.

#include <QPixmap>
#include <QWidget>
#include <array>
#include <vector>

namespace trinkora {

class IconPair final : public QWidget {
  Q_OBJECT
 public:
  explicit IconPair(QWidget* parent = nullptr);
  IconPair(const QPixmap& picture0, const QPixmap& picture1, QWidget* parent = nullptr);

  void SetPicture(int index, const QPixmap& picture);
  const QPixmap& Picture(int index) const;

  // The index of the picture that shows while the pair is visible.
  int State() const { return state_; }
  // Shows picture index (0 or 1) and hides the other; other values are ignored.
  void SetState(int index);
  // Whether picture index is the one visible ("ShowPicIcon(1) visible"): the pair is not
  // hidden and shows that picture.
  bool Shows(int index) const { return !isHidden() && state_ == index; }

  QSize sizeHint() const override;

 Q_SIGNALS:
  // A left click on the picture that shows.
  void Clicked(int index);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  std::array<QPixmap, 2> pictures_;
  int state_ = 0;
  bool pressed_ = false;
};

// A row of pairs of which exactly one is lit (state 1): the current triangle shape
// (TriIcon / TriIconON) or adjust mode (AdjustIcon / AdjustIconON).
class IconPairGroup {
 public:
  explicit IconPairGroup(std::vector<IconPair*> pairs = {}) : pairs_(std::move(pairs)) {}
  void SetPairs(std::vector<IconPair*> pairs) { pairs_ = std::move(pairs); }
  // Darkens the current pair and lights pair index, which becomes current. An index with no
  // pair is refused (false) and nothing changes.
  bool Select(int index);
  // Every pair dark, the current index back to 0 (FixupScreen's starting state).
  void Reset();
  int Current() const { return current_; }
  IconPair* Pair(int index) const;
  int Count() const { return static_cast<int>(pairs_.size()); }

 private:
  std::vector<IconPair*> pairs_;
  int current_ = 0;
};

}  // namespace trinkora
