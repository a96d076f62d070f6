#pragma once
// The device's share sheet: a request with a subject, a title, a text and attached files, opened
// for the player to pick where it goes. There is no share sheet here: each opened request is
// recorded (the recent past only) so what the player would have been offered can be read back.
#include <string>
#include <vector>

namespace engine {

class NativeShare {
 public:
  struct File {
    std::string path;
    std::string mime;
  };

  NativeShare& SetSubject(std::string subject) {
    subject_ = std::move(subject);
    return *this;
  }
  NativeShare& SetTitle(std::string title) {
    title_ = std::move(title);
    return *this;
  }
  NativeShare& SetText(std::string text) {
    text_ = std::move(text);
    return *this;
  }
  NativeShare& AddFile(std::string path, std::string mime = {}) {
    files_.push_back({std::move(path), std::move(mime)});
    return *this;
  }
  // Opens the share sheet with the request.
  void Share() const;

  const std::string& Subject() const { return subject_; }
  const std::string& Title() const { return title_; }
  const std::string& Text() const { return text_; }
  const std::vector<File>& Files() const { return files_; }

  // The requests opened so far, oldest first.
  static const std::vector<NativeShare>& Opened();
  static void ResetForTests();

 private:
  std::string subject_;
  std::string title_;
  std::string text_;
  std::vector<File> files_;
};

}  // namespace engine
