#pragma once
// The device's native helpers: clipboard, opening a link, sharing a text, quitting the app.
// The desktop form uses the window system's clipboard and the desktop's URL opener; the
// recording form keeps every call for tests and headless runs.
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NativeBridge {
 public:
  virtual ~NativeBridge() = default;
  virtual void CopyToClipboard(const std::string& text) = 0;
  virtual std::string ClipboardText() const = 0;
  // Only http and https links are opened; anything else is refused with false.
  virtual bool OpenURL(const std::string& url) = 0;
  virtual void Share(const std::string& subject, const std::string& title,
                     const std::string& text) = 0;
  virtual void Quit() = 0;

  static NativeBridge& Get();
  static void Set(std::unique_ptr<NativeBridge> bridge);
};

class RecordingNativeBridge : public NativeBridge {
 public:
  struct Call {
    std::string what;
    std::string text;
  };
  void CopyToClipboard(const std::string& text) override;
  std::string ClipboardText() const override { return clipboard_; }
  bool OpenURL(const std::string& url) override;
  void Share(const std::string& subject, const std::string& title,
             const std::string& text) override;
  void Quit() override;
  const std::vector<Call>& calls() const { return calls_; }

 private:
  std::string clipboard_;
  std::vector<Call> calls_;
};

class DesktopNativeBridge : public RecordingNativeBridge {
 public:
  void CopyToClipboard(const std::string& text) override;
  std::string ClipboardText() const override;
  bool OpenURL(const std::string& url) override;
};

bool IsWebLink(const std::string& url);

}  // namespace platform
