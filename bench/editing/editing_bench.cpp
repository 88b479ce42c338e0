// What users wait for in the slice editor, on a 4000 x 3000 photo with the 3D view at
// 800 x 800: one placement step of a drag (move event, placement, texture coordinates, the
// editor view, one 3D frame) and one turn step of a rotate drag (the turned picture, the
// faces' texture, the triangle view's picture, the editor view and the frame), plus the
// texture file written when a rotate drag ends, and the picture path animation's ticks (the
// placement step of each spiral point with the editor view and the 3D frame), whose longest
// must stay within a 60 Hz frame (16 ms).

#include "editing/crop_square.h"
#include "editing/picture_animation.h"
#include "editing/slice_editor.h"
#include "bench_support.h"
#include "widgets_bench_main.h"
#include "preview/ornament_preview.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <ctime>

namespace trinkora {
namespace {

constexpr int kWidth = 4000, kHeight = 3000, kView = 800;

class Host final : public PreviewHost, public SliceSource, public EditorHost, public CaptionHint {
 public:
  // PreviewHost and SliceSource
  void PressSpinIcon(int) override {}
  void ShowSpinIcon(int) override {}
  void RedrawEditor() override {}
  void UnloadMainWindow() override {}
  std::int16_t CurrentSlice() const override { return 1; }
  QString CurrentTexturePNG() const override { return {}; }
  QString LiveSliceTextureFile() const override { return {}; }
  // EditorHost and CaptionHint: the layout's part of a turn is the triangle view's new picture.
  void Beep() override {}
  void ShowHint(const QString&) override {}
  void EndHint() override {}
  void SetAdjustIcon(int) override {}
  void SetTriIcon(int) override {}
  void LayoutScreen(bool) override {
    if (editor) triangleView = ViewPicture(editor->RotatedPicture(), {342, 256});
  }
  void ShowZoomedView(bool) override {}
  void CloseDirectionPanel() override {}

  EditorServices* editor = nullptr;
  QImage triangleView;
};

class Views final : public EditorViews {
 public:
  QSize TriangleViewSize() const override { return {342, 256}; }
  bool ZoomedViewShown() const override { return zoomed; }
  QSize ZoomedViewSize() const override { return {256, 256}; }
  void ShowZoomedPicture(const QImage& p) override { shown = QPixmap::fromImage(p); }
  void ShowOutline(const std::optional<std::array<QPoint, 3>>&) override {}
  void ShowDragCursor(EditorViewId, bool) override {}
  bool zoomed = false;
  QPixmap shown;
};

class Cursor final : public desktop::InputState {
 public:
  bool KeyDown(int) const override { return false; }
  bool CtrlDown() const override { return false; }
  Qt::MouseButtons MouseButtons() const override { return {}; }
  QPoint CursorPos() const override { return at; }
  void SetCursorPos(const QPoint& p) override { at = p; }
  QObject* FocusWidget() const override { return nullptr; }
  QPoint at{400, 300};
};

class FrameView final : public RenderView {
 public:
  QSize ClientSize() const override { return {kView, kView}; }
  QRect ScreenRect() const override { return {0, 0, kView, kView}; }
  void ShowFrame(const render3d::Image& frame) override {
    copy = frame.pixels;
    ++frames;
  }
  std::vector<std::uint32_t> copy;
  int frames = 0;
};

// The open document as far as the editor reaches it: the changed mark its gestures set.
class Document final : public DocumentServices {
 public:
  int AddStockSlice() override { return 1; }
  int CurrentSlice() const override { return 1; }
  int ThumbCount() const override { return 1; }
  void ShowCurrentSlice(const QImage&) override {}
  QString CurrentTextureFile() const override { return {}; }
  bool LoadOrnament(const QString&) override { return false; }
  bool LoadCopiedOrnament(PendingDocumentCopy&) override { return false; }
  bool LoadPictureAsNewOrnament(const QString&) override { return false; }
  bool UnpackOrnamentForAdd() override { return false; }
  bool SaveLastOrnament() override { return true; }
  void ReadRecentOrnaments() override {}
  void WriteRecentOrnaments() override {}
  void FinishFolderWork() override {}
  QString OrnamentName() const override { return {}; }
  bool GetTitleAndAuthor() override { return true; }
  QString OrnamentTitle() const override { return {}; }
  QString OrnamentAuthor() const override { return {}; }
  int CutLineColorIndex() const override { return 0; }
  void MarkChanged() override { changed = true; }
  bool OrnamentChanged() const override { return changed; }

  bool changed = false;
};

struct Rig {
  QTemporaryDir dir;
  Document document;
  Host host;
  Views views;
  Cursor cursor;
  bench::SilentPrompts prompts;
  desktop::SteadyClock clock;
  FrameView view;
  OrnamentPreview preview{{host, host, prompts, clock, nullptr, {}}, &view};
  SliceTable table{dir.path(), prompts};
  EditorState state;
  SliceEditor editor{{table, host, host, preview, cursor, views, state}};

  explicit Rig(bool zoomed) {
    views.zoomed = zoomed;
    host.editor = &editor;
    editor.SetDocument(document);
    preview.StartScene(false, 0x00402010, {});
    table.SliceCount = 1;
    table.CurrentSlice = 1;
    table.SetCurrentFiles(1);
    bench::PhotoLike(kWidth, 1).copy(0, 0, kWidth, kHeight).save(table.CurrentPictureFile, "PNG");
    preview.ShowSliceOnAllFaces(1);
    editor.EditorReady = true;
    editor.LoadCurrentPicture(false);
    table.Slices[1].Zoom = 3;
    editor.RecalcSlice();
  }
};

// One move of a drag in the editor view that shows, back and forth by one view pixel.
void BM_PlacementStep(benchmark::State& state) {
  Rig rig(state.range(0) == 1);
  const EditorViewId view = rig.views.zoomed ? EditorViewId::Zoomed : EditorViewId::Triangle;
  rig.editor.View_MouseDown(view, Qt::LeftButton, {100, 100}, false);
  double dx = 1;
  for (auto _ : state) {
    rig.editor.View_MouseMove(view, Qt::LeftButton, QPointF(100 + dx, 100));
    dx = -dx;
  }
  rig.editor.View_MouseUp(view, Qt::LeftButton, {100, 100});
}
BENCHMARK(BM_PlacementStep)->ArgName("zoomed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One move of a rotate drag: half a degree.
void BM_TurnStep(benchmark::State& state) {
  Rig rig(state.range(0) == 1);
  const EditorViewId view = rig.views.zoomed ? EditorViewId::Zoomed : EditorViewId::Triangle;
  rig.editor.DragMode = 1;
  rig.editor.View_MouseDown(view, Qt::LeftButton, {100, 100}, false);
  for (auto _ : state) rig.editor.View_MouseMove(view, Qt::LeftButton, {100, 101});
  rig.editor.View_MouseUp(view, Qt::LeftButton, {100, 100});
}
BENCHMARK(BM_TurnStep)->ArgName("zoomed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// What a rotate drag's release adds: the turned picture written as Texture1.jpg.
void BM_TextureFileAtDragEnd(benchmark::State& state) {
  Rig rig(false);
  rig.editor.DragMode = 1;
  for (auto _ : state) {
    state.PauseTiming();
    rig.editor.View_MouseDown(EditorViewId::Triangle, Qt::LeftButton, {100, 100}, false);
    rig.editor.View_MouseMove(EditorViewId::Triangle, Qt::LeftButton, {100, 101});
    state.ResumeTiming();
    rig.editor.View_MouseUp(EditorViewId::Triangle, Qt::LeftButton, {100, 101});
  }
}
BENCHMARK(BM_TextureFileAtDragEnd)->Unit(benchmark::kMillisecond);

// The parts of a turn step on their own: the turn, the faces' texture, the triangle view.
void BM_TurnPicture(benchmark::State& state) {
  const QImage p = bench::PhotoLike(kWidth, 1).copy(0, 0, kWidth, kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(TurnPicture(p, 10.5f, qRgb(255, 255, 255)));
}
BENCHMARK(BM_TurnPicture)->Unit(benchmark::kMillisecond);

void BM_FaceTexture(benchmark::State& state) {
  Rig rig(false);
  const QImage p = bench::PhotoLike(kWidth, 1).copy(0, 0, kWidth, kHeight);
  for (auto _ : state) rig.preview.SetSliceTexture(p, 1, false);
}
BENCHMARK(BM_FaceTexture)->Unit(benchmark::kMillisecond);

void BM_TriangleViewPicture(benchmark::State& state) {
  const QImage p = bench::PhotoLike(kWidth, 1).copy(0, 0, kWidth, kHeight);
  for (auto _ : state) benchmark::DoNotOptimize(ViewPicture(p, {342, 256}));
}
BENCHMARK(BM_TriangleViewPicture)->Unit(benchmark::kMillisecond);

// The picture path animation: every tick of the walk out along the spiral and back, each
// timed on its own; the longest tick, the ticks over 16 ms and the frames drawn are reported
// beside the mean.
void BM_AnimationTick(benchmark::State& state) {
  Rig rig(false);
  rig.table.Slices[1].Zoom = 2;  // room for the spiral's turns on the picture
  rig.editor.RecalcSlice();
  PictureAnimation animation(rig.table, rig.editor, rig.document, {});
  animation.AnimateIcon_Click(0);
  animation.DimpAnimation.stop();  // the ticks are driven here, not by the timer
  const int framesBefore = rig.view.frames;
  const int turnsBefore = rig.editor.TurnCount;
  // The thread's own processor time beside the clock: on a shared machine a tick can wait
  // for a processor, which the clock counts and the processor time does not.
  const auto threadMs = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  };
  double longest = 0, longestCpu = 0;
  int over = 0, overCpu = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = threadMs();
    animation.DimpAnimation_Timer();
    const double cpu = threadMs() - cpuStart;
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    longest = std::max(longest, ms);
    longestCpu = std::max(longestCpu, cpu);
    over += ms > 16 ? 1 : 0;
    overCpu += cpu > 16 ? 1 : 0;
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["longest_ms"] = longest;
  state.counters["over_16ms"] = over;
  state.counters["longest_cpu_ms"] = longestCpu;
  state.counters["cpu_over_16ms"] = overCpu;
  state.counters["frames"] = rig.view.frames - framesBefore;
  state.counters["skipped"] = animation.SkippedPoints;
  state.counters["turns"] = rig.editor.TurnCount - turnsBefore;
}
// Out along the whole spiral and back.
BENCHMARK(BM_AnimationTick)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2 * kAnimationSteps + 2);

// Beside it, in the same run: as many ticks of fixed work, each as long as an animation tick's
// mean, counted against the same 16 ms: the machine's own pauses, not the program's work.
void BM_AnimationTick_MachineReference(benchmark::State& state) {
  bench::ReportMachinePauses(state, 2 * kAnimationSteps + 2, 3.6, 16);
}
BENCHMARK(BM_AnimationTick_MachineReference)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace trinkora

int main(int argc, char** argv) { return trinkora::bench::RunWidgetBenchmarks(argc, argv); }
