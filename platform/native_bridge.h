#pragma once
// The device's native helpers: clipboard, opening a link, sharing a text, writing an e-mail,
// quitting the app. The desktop form uses the window system's clipboard and the desktop's URL
// opener; the recording form keeps every call for tests and headless runs. A desktop has no
// share sheet of its own: the app installs one (its share window), which Share opens.
#include <functional>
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
  // A new e-mail with this subject and body in the desktop's mail program (a mailto: link of
  // its own, so the URL opener still takes only web links); false when none could be started.
  virtual bool ComposeEmail(const std::string& subject, const std::string& body) = 0;
  virtual void Quit() = 0;

  static NativeBridge& Get();
  static void Set(std::unique_ptr<NativeBridge> bridge);

  // What Share opens: subject, title and text. Empty: sharing only records the call.
  using ShareSheet = std::function<void(const std::string& subject, const std::string& title,
                                        const std::string& text)>;
  static void SetShareSheet(ShareSheet sheet);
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
  bool ComposeEmail(const std::string& subject, const std::string& body) override;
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
  bool ComposeEmail(const std::string& subject, const std::string& body) override;
};

// Percent-encoding of UTF-8 text for a URL's query: only unreserved characters stay as they are.
std::string PercentEncode(const std::string& text);

// "mailto:?subject=...&body=..." with both parts percent-encoded as UTF-8 (RFC 6068): only
// unreserved characters stay as they are, so no text can add a header or a recipient.
std::string MailtoLink(const std::string& subject, const std::string& body);

bool IsWebLink(const std::string& url);

}  // namespace platform
