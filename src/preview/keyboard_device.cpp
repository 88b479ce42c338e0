/*
 * Copies the desktop layer's key state into a 256-slot scan-code table on each poll. Key queries
 * are answered from that table, or, for codes 0 and below, straight from the live input. Until
 * InitDirectInput supplies an input, polls leave the table all zero and live queries return false.
 */
#include "preview/keyboard_device.h"

#include <Qt>

#include <cstdlib>
#include <utility>

namespace trinkora {

namespace {

// Classic keyboard scan codes and the Qt keys they stand for.
constexpr std::pair<int, int> kScanCodes[] = {
    {1, Qt::Key_Escape},  {2, Qt::Key_1},        {3, Qt::Key_2},         {4, Qt::Key_3},
    {5, Qt::Key_4},       {6, Qt::Key_5},        {7, Qt::Key_6},         {8, Qt::Key_7},
    {9, Qt::Key_8},       {10, Qt::Key_9},       {11, Qt::Key_0},        {12, Qt::Key_Minus},
    {13, Qt::Key_Equal},  {14, Qt::Key_Backspace}, {15, Qt::Key_Tab},    {16, Qt::Key_Q},
    {17, Qt::Key_W},      {18, Qt::Key_E},       {19, Qt::Key_R},        {20, Qt::Key_T},
    {21, Qt::Key_Y},      {22, Qt::Key_U},       {23, Qt::Key_I},        {24, Qt::Key_O},
    {25, Qt::Key_P},      {28, Qt::Key_Return},  {29, Qt::Key_Control},  {30, Qt::Key_A},
    {31, Qt::Key_S},      {32, Qt::Key_D},       {33, Qt::Key_F},        {34, Qt::Key_G},
    {35, Qt::Key_H},      {36, Qt::Key_J},       {37, Qt::Key_K},        {38, Qt::Key_L},
    {42, Qt::Key_Shift},  {44, Qt::Key_Z},       {45, Qt::Key_X},        {46, Qt::Key_C},
    {47, Qt::Key_V},      {48, Qt::Key_B},       {49, Qt::Key_N},        {50, Qt::Key_M},
    {56, Qt::Key_Alt},    {57, Qt::Key_Space},   {59, Qt::Key_F1},       {60, Qt::Key_F2},
    {61, Qt::Key_F3},     {62, Qt::Key_F4},      {63, Qt::Key_F5},       {64, Qt::Key_F6},
    {65, Qt::Key_F7},     {66, Qt::Key_F8},      {67, Qt::Key_F9},       {68, Qt::Key_F10},
    {199, Qt::Key_Home},  {200, Qt::Key_Up},     {201, Qt::Key_PageUp},  {203, Qt::Key_Left},
    {205, Qt::Key_Right}, {207, Qt::Key_End},    {208, Qt::Key_Down},    {209, Qt::Key_PageDown},
    {210, Qt::Key_Insert}, {211, Qt::Key_Delete},
};

}  // namespace

bool KeyboardDevice::InitDirectInput(const desktop::InputState* input,
                                     desktop::Prompts& prompts) {
  input_ = input;
  if (input_) return true;
  prompts.Msg(QStringLiteral(
      "Error starting Direct Input, please make sure you have DirectX installed"));
  return false;
}

void KeyboardDevice::PollKeyboard() {
  // Cleared first, so a key released since the last poll reads as up; scan codes with no Qt key in
  // the table always read 0.
  KeyboardState.fill(0);
  if (!input_) return;
  for (const auto& [code, key] : kScanCodes)
    if (input_->KeyDown(key)) KeyboardState[static_cast<std::size_t>(code)] = 0x80;
}

bool KeyboardDevice::KeyIsDown(std::int16_t key) const {
  // Keeps the index inside the 256-entry table.
  if (key > 255) return false;
  if (key >= 1) return KeyboardState[static_cast<std::size_t>(key)] != 0;
  if (!input_) return false;
  // Only 0 and negative keys reach this point, so key 17 reads scan code 17 (W) from the table
  // while -17 asks for Ctrl live. Key 0 falls through to the default and is false.
  const int vk = std::abs(key);
  switch (vk) {
    case 1: return input_->MouseButtons().testFlag(Qt::LeftButton);
    case 2: return input_->MouseButtons().testFlag(Qt::RightButton);
    case 4: return input_->MouseButtons().testFlag(Qt::MiddleButton);
    case 16: return input_->KeyDown(Qt::Key_Shift);
    case 17: return input_->CtrlDown();
    case 18: return input_->KeyDown(Qt::Key_Alt);
    case 32: return input_->KeyDown(Qt::Key_Space);
    default:
      // Qt's key codes for digits and capital letters equal their ASCII codes, so vk passes on
      // unchanged, e.g. -65 asks for Key_A.
      if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) return input_->KeyDown(vk);
      return false;
  }
}

}  // namespace trinkora
