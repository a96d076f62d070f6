#pragma once
// What the native web views show on the screen. A web view is drawn by the platform over the game,
// outside the UI; off the phone the stand-in keeps its page, and the screen's picture shows that
// page where a phone would: a white page inside the view's margins with the page's text on it.
// Only the text is shown (headings larger and bold, paragraphs, list items and line breaks kept);
// pictures, styles and scripts are not. A page loaded by address shows when the address is a local
// file (the pages the game copies out of its own package); a page on the web shows only once the
// game has fetched its text and given it to the view.
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace engine {

class GameObject;
class WebView;

// The page text of HTML as the UI toolkit's rich text: blocks become lines, headings bold and
// larger (the body's size given), the common entities decoded, every other tag dropped.
std::string WebViewPageText(const std::string& html, int bodySize);

// The HTML a view shows: the text it was given, else the local file of its address, else none.
std::string WebViewShownHtml(const WebView& view);

// Paints the shown web views of the loaded scenes over a picture of the whole screen, after
// everything else. Each is laid out as a canvas of its own, made for the picture and gone again
// before this returns.
class WebViewSurfaces {
 public:
  static void PaintOver(PixelBuffer& screen);

  static constexpr int kBodySize = 13;
};

}  // namespace engine
