#pragma once
// A Prompts that answers from a script and records everything it was asked, for tests.
// An OK-only message needs no scripted answer; any other prompt without one fails the test.

#include "platform/desktop/prompts.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <deque>
#include <variant>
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
  using Reply = std::variant<desktop::Answer, std::optional<QString>, std::optional<QColor>,
                             desktop::ErrorChoice>;

  ScriptedPrompts& Answer(desktop::Answer answer) { return Push(answer); }
  ScriptedPrompts& Text(std::optional<QString> text) { return Push(std::move(text)); }
  ScriptedPrompts& Color(std::optional<QColor> color) { return Push(std::move(color)); }
  ScriptedPrompts& Choose(desktop::ErrorChoice choice) { return Push(choice); }

  desktop::Answer MessageBox(const desktop::Message& message) override {
    Record({PromptRecord::Kind::Message, message.text, message.title, message.buttons});
    if (replies_.empty() && message.buttons == desktop::Buttons::OK) return desktop::Answer::OK;
    return Next<desktop::Answer>(desktop::Answer::Cancel);
  }
  std::optional<QString> InputBox(const QString& prompt, const QString& title,
                                  const QString&) override {
    Record({PromptRecord::Kind::Input, prompt, title});
    return Next<std::optional<QString>>(std::nullopt);
  }
  std::optional<QString> OpenFileDialog(const desktop::FileDialogRequest& r) override {
    Record({PromptRecord::Kind::OpenFile, r.title, r.folder});
    lastFileRequest = r;
    return Next<std::optional<QString>>(std::nullopt);
  }
  std::optional<QString> SaveFileDialog(const desktop::FileDialogRequest& r) override {
    Record({PromptRecord::Kind::SaveFile, r.title, r.folder});
    lastFileRequest = r;
    return Next<std::optional<QString>>(std::nullopt);
  }
  std::optional<QColor> ColorDialog(const QColor&, const QString& title) override {
    Record({PromptRecord::Kind::Color, title, title});
    return Next<std::optional<QColor>>(std::nullopt);
  }
  void Beep() override { ++beeps; }
  desktop::ErrorChoice ErrorDialog(const QString& message) override {
    Record({PromptRecord::Kind::Error, message, {}});
    return Next<desktop::ErrorChoice>(desktop::ErrorChoice::Cancel);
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

 private:
  ScriptedPrompts& Push(Reply reply) {
    replies_.push_back(std::move(reply));
    return *this;
  }
  void Record(PromptRecord record) { shown.push_back(std::move(record)); }
  template <class T>
  T Next(T fallback) {
    if (replies_.empty()) {
      ADD_FAILURE() << "unscripted prompt: " << shown.back().text.toStdString();
      return fallback;
    }
    Reply reply = std::move(replies_.front());
    replies_.pop_front();
    if (auto* value = std::get_if<T>(&reply)) return *value;
    ADD_FAILURE() << "scripted reply of the wrong kind for: " << shown.back().text.toStdString();
    return fallback;
  }

  std::deque<Reply> replies_;
};

}  // namespace trinkora::testing
