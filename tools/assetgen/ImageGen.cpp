/*
 * Turns one authored line into an ImageSpec and a spec into a PNG. Drawing goes pixel by pixel:
 * classify() sorts each pixel into outside, border or fill, and drawText() then blits the label
 * over the result. The fonts sit in a file-wide cache indexed by point size, which openImageFont()
 * starts, drawText() fills as it tries sizes and closeImageFont() empties.
 */
#include "tools/assetgen/ImageGen.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace assetgen {
namespace {

TTF_Font* openFonts[64] = {};  // by point size
std::string fontFile;

// Opens a size on first use and keeps it. The clamp to 1..63 keeps the index inside openFonts; a
// failed open leaves the slot null, so the next call tries again.
TTF_Font* fontOfSize(int pt) {
  pt = std::clamp(pt, 1, 63);
  if (!openFonts[pt]) openFonts[pt] = TTF_OpenFont(fontFile.c_str(), pt);
  return openFonts[pt];
}

struct Rgba {
  std::uint8_t r, g, b, a;
};

Rgba unpack(std::uint32_t c) {
  return {std::uint8_t(c >> 24), std::uint8_t(c >> 16), std::uint8_t(c >> 8), std::uint8_t(c)};
}

// Scales each colour channel to three fifths, so 255 becomes 153, and keeps alpha. The products
// are computed as int and do not overflow the byte.
Rgba darker(Rgba c) {
  return {std::uint8_t(c.r * 3 / 5), std::uint8_t(c.g * 3 / 5), std::uint8_t(c.b * 3 / 5), c.a};
}

// Even-odd test: counts the polygon edges crossed by a ray going right from the point, and an odd
// count means inside. j starts at the last vertex so that the closing edge is included.
bool insidePolygon(const std::vector<std::pair<float, float>>& poly, float x, float y) {
  bool in = false;
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    auto [xi, yi] = poly[i];
    auto [xj, yj] = poly[j];
    // The first condition is false for a horizontal edge, so the division by yj - yi is never
    // reached with zero.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

// Ten points, 36 degrees apart, alternate between an outer radius of 0.5 and an inner one of 0.22.
// The first lies at 90 degrees, and y is subtracted because rows grow downwards, so it lands at
// the top centre (0.5w, 0).
std::vector<std::pair<float, float>> starPolygon(float w, float h) {
  std::vector<std::pair<float, float>> p;
  for (int i = 0; i < 10; ++i) {
    float r = (i % 2 == 0) ? 0.5f : 0.22f;
    float a = float(M_PI) * (0.5f + i * 0.2f);
    p.push_back({w * (0.5f + r * std::cos(a)), h * (0.5f - r * std::sin(a))});
  }
  return p;
}

// A pointing hand, drawn as a thick arrow pointing down-left.
std::vector<std::pair<float, float>> handPolygon(float w, float h) {
  return {{0.05f * w, 0.95f * h}, {0.05f * w, 0.45f * h}, {0.22f * w, 0.62f * h}, {0.80f * w, 0.05f * h},
          {0.95f * w, 0.20f * h}, {0.38f * w, 0.78f * h}, {0.55f * w, 0.95f * h}};
}

// 0 outside, 1 border, 2 fill.
int classify(Shape shape, int x, int y, int w, int h, const std::vector<std::pair<float, float>>& poly) {
  // Tests the pixel's centre, not its corner. The border is 4% of the shorter side, kept within 1
  // to 6 pixels: a side of 100 gives 4, 20 gives 1 and 200 gives 6.
  float px = x + 0.5f, py = y + 0.5f;
  float border = std::clamp(std::min(w, h) * 0.04f, 1.0f, 6.0f);
  switch (shape) {
    case Shape::Rect:
      return (px < border || py < border || px > w - border || py > h - border) ? 1 : 2;
    case Shape::Round: {
      float r = std::min(w, h) * 0.2f;
      // The nearest point of the rectangle inset by r. Along a straight side only one coordinate
      // differs from the pixel's, while in a corner both do, which makes the distance test cut the
      // corner round.
      float cx = std::clamp(px, r, w - r), cy = std::clamp(py, r, h - r);
      float d = std::hypot(px - cx, py - cy);
      if (d > r) return 0;
      bool edge = d > r - border || px < border || py < border || px > w - border || py > h - border;
      return edge ? 1 : 2;
    }
    case Shape::Circle:
    case Shape::Ring: {
      // Offsets are scaled by half the width and half the height, so d is 1 on the outline and a
      // non-square image gets an ellipse. The border is scaled by the shorter side: at 100x100 it
      // is 4 pixels, and edge is 1 - 4/50 = 0.92.
      float dx = (px - w / 2.0f) / (w / 2.0f), dy = (py - h / 2.0f) / (h / 2.0f);
      float d = std::sqrt(dx * dx + dy * dy);
      float edge = 1.0f - border / (std::min(w, h) / 2.0f);
      if (d > 1.0f) return 0;
      if (d > edge) return 1;
      return shape == Shape::Ring ? 0 : 2;
    }
    case Shape::Star:
    case Shape::Hand:
      return insidePolygon(poly, px, py) ? 2 : 0;
  }
  return 0;
}

bool parseColour(const std::string& s, std::uint32_t& out) {
  if (s.size() != 6 && s.size() != 8) return false;
  // Checked before strtoul, which would also accept blanks, a sign or an "0x" prefix.
  if (s.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  out = std::uint32_t(std::strtoul(s.c_str(), nullptr, 16));
  // Six digits get an opaque alpha: "ff8000" becomes 0xff8000ff.
  if (s.size() == 6) out = (out << 8) | 0xff;
  return true;
}

// Leaves out untouched when the word is no shape name; parseImageSpec relies on this to keep the
// default shape and treat the word as the start of the label.
bool parseShape(const std::string& s, Shape& out) {
  static const std::pair<const char*, Shape> names[] = {{"rect", Shape::Rect},     {"round", Shape::Round},
                                                        {"circle", Shape::Circle}, {"ring", Shape::Ring},
                                                        {"star", Shape::Star},     {"hand", Shape::Hand}};
  for (auto& [n, v] : names)
    if (s == n) {
      out = v;
      return true;
    }
  return false;
}

// Blits a line of text centred at (cx, cy), shrinking the font until it fits maxWidth.
void drawText(SDL_Surface* target, const std::string& text, int pt, int maxWidth, int cx, int cy,
              SDL_Color colour) {
  if (text.empty() || maxWidth < 4) return;
  // Goes down one point at a time. At 6 points the text is drawn even if it is still too wide, and
  // a starting size below 6 draws nothing.
  for (; pt >= 6; --pt) {
    TTF_Font* font = fontOfSize(pt);
    if (!font) return;
    int tw = 0, th = 0;
    TTF_SizeUTF8(font, text.c_str(), &tw, &th);
    if (tw <= maxWidth || pt == 6) {
      SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), colour);
      if (!s) return;
      SDL_Rect dst{cx - s->w / 2, cy - s->h / 2, s->w, s->h};
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
      SDL_BlitSurface(s, nullptr, target, &dst);
      SDL_FreeSurface(s);
      return;
    }
  }
}

}  // namespace

bool parseImageSpec(const std::vector<std::string>& words, const std::string& path, ImageSpec& out,
                    std::string& error) {
  if (words.size() < 3) {
    error = "expected: PATH WxH RRGGBB[AA] [SHAPE] [LABEL]";
    return false;
  }
  // Reset first, because the label is built by appending. The path comes in separately since
  // words[0] may still hold the brace pattern.
  out = ImageSpec{};
  out.name = path;
  if (std::sscanf(words[1].c_str(), "%dx%d", &out.width, &out.height) != 2 || out.width < 1 ||
      out.height < 1 || out.width > 4096 || out.height > 4096) {
    error = "bad size '" + words[1] + "'";
    return false;
  }
  if (!parseColour(words[2], out.rgba)) {
    error = "bad colour '" + words[2] + "'";
    return false;
  }
  std::size_t next = 3;
  if (words.size() > 3 && parseShape(words[3], out.shape)) next = 4;
  for (std::size_t i = next; i < words.size(); ++i) out.label += (out.label.empty() ? "" : " ") + words[i];
  return true;
}

bool openImageFont(const std::string& fontPath) {
  if (TTF_Init() != 0) return false;
  fontFile = fontPath;
  // Opens one size as a probe, so an unreadable font fails here; drawText would merely leave out
  // the text.
  return fontOfSize(12) != nullptr;
}

void closeImageFont() {
  // The fonts must be closed before TTF_Quit, and the slots are cleared so that a later
  // openImageFont starts afresh.
  for (auto*& f : openFonts)
    if (f) {
      TTF_CloseFont(f);
      f = nullptr;
    }
  TTF_Quit();
}

bool writeImage(const ImageSpec& spec, const std::string& outPath, std::string& error) {
  const int w = spec.width, h = spec.height;
  // RGBA32 means the bytes lie in the order R, G, B, A on either endianness, which the byte writes
  // below depend on.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  std::vector<std::pair<float, float>> poly;
  if (spec.shape == Shape::Star) poly = starPolygon(float(w), float(h));
  if (spec.shape == Shape::Hand) poly = handPolygon(float(w), float(h));
  Rgba fill = unpack(spec.rgba), edge = darker(fill);
  // A faint fill still gets a visible outline: alpha 64 is raised to 200 for the border.
  edge.a = std::max<std::uint8_t>(fill.a, 200);
  SDL_LockSurface(surface);
  for (int y = 0; y < h; ++y) {
    // Rows are stepped by pitch, which may be larger than w * 4.
    auto* row = static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < w; ++x) {
      int k = classify(spec.shape, x, y, w, h, poly);
      Rgba c = k == 2 ? fill : k == 1 ? edge : Rgba{0, 0, 0, 0};
      row[x * 4 + 0] = c.r;
      row[x * 4 + 1] = c.g;
      row[x * 4 + 2] = c.b;
      row[x * 4 + 3] = c.a;
    }
  }
  SDL_UnlockSurface(surface);

  // Drawn as the game names it: without the search-path folder the file lies in.
  std::string gameName = spec.name;
  for (const char* folder : {"Armatures/", "misc/", "scenes/", "sounds/", "starsPop/", "promotion/"})
    if (gameName.starts_with(folder)) gameName = gameName.substr(std::strlen(folder));
  // For "misc/girl1/face.png" the loop above leaves "girl1/face.png", giving dir "girl1", base
  // "face.png" and the default label "face".
  auto slash = gameName.find_last_of('/');
  std::string base = gameName.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string dir = slash == std::string::npos ? "" : gameName.substr(0, slash);
  // A label of "-" draws no text (tiny particle textures).
  std::string label = spec.label.empty() ? base.substr(0, base.find_last_of('.')) : spec.label;
  if (label == "-") label.clear();
  // The weights add up to 1000, so the result stays within 0..255; ffcc00 gives 195.
  int luminance = (fill.r * 299 + fill.g * 587 + fill.b * 114) / 1000;
  SDL_Color ink =
      (luminance > 140 || fill.a < 90) ? SDL_Color{20, 20, 30, 255} : SDL_Color{255, 255, 255, 255};
  if (fill.a < 90) ink = SDL_Color{255, 255, 255, 255};
  int pt = std::clamp(h / 3, 6, 40);
  // The folder is drawn on a second line only if the image has room for it. With h = 96, pt is 32,
  // the label is centred at 48 - 8 = 40 and the folder at 48 + 24 = 72.
  bool twoLines = h >= 48 && w >= 60 && !dir.empty() && !label.empty();
  drawText(surface, label, pt, w - 6, w / 2, twoLines ? h / 2 - pt / 4 : h / 2, ink);
  if (twoLines)
    drawText(surface, dir + "/", std::clamp(pt / 2, 6, 14), w - 6, w / 2, h / 2 + pt * 3 / 4, ink);

  int rc = IMG_SavePNG(surface, outPath.c_str());
  SDL_FreeSurface(surface);
  if (rc != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace assetgen
