/*
 * Keeps one string behind one mutex that each public call takes, and registers Clear so that an
 * engine reset empties it.
 */
#include "engine/app/Clipboard.h"

#include <mutex>

#include "engine/base/ResetRegistry.h"

namespace engine {
namespace {

std::mutex& ClipboardLock() {
  static std::mutex m;
  return m;
}
std::string& Text() {
  static std::string text;
  return text;
}

const ResetRegistry::Registration kReset_Clipboard{"engine.Clipboard", &Clipboard::Clear};

}  // namespace

void Clipboard::SetText(std::string_view text) {
  std::lock_guard<std::mutex> guard(ClipboardLock());
  Text() = std::string(text);
}

std::string Clipboard::GetText() {
  std::lock_guard<std::mutex> guard(ClipboardLock());
  // The copy is made while the guard is still held.
  return Text();
}

void Clipboard::Clear() {
  std::lock_guard<std::mutex> guard(ClipboardLock());
  Text().clear();
}

}  // namespace engine
