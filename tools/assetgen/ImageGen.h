#pragma once
// Placeholder images: a flat coloured shape of the given size with its own name drawn on
// it in legible text, so a screenshot shows which image sits where.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

enum class Shape { Rect, Round, Circle, Ring, Star, Hand };

struct ImageSpec {
  std::string name;  // output path relative to the asset root, e.g. "misc/home.png"
  int width = 0, height = 0;
  std::uint32_t rgba = 0xffffffff;  // 0xRRGGBBAA
  Shape shape = Shape::Rect;
  std::string label;  // drawn text; the file's base name when empty
};

// Parses "PATH WxH RRGGBB[AA] [SHAPE] [LABEL...]"; false with a message on bad input.
bool parseImageSpec(const std::vector<std::string>& words, const std::string& path, ImageSpec& out,
                    std::string& error);

// Opens the label font; must be called once before writeImage. False if it cannot be read.
bool openImageFont(const std::string& fontPath);
void closeImageFont();

// Writes the PNG; false with a message on failure.
bool writeImage(const ImageSpec& spec, const std::string& outPath, std::string& error);

}  // namespace assetgen
