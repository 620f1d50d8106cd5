#pragma once
// Placeholder sounds: short MP3 tones whose pitch, length and rhythm derive from a hash
// of the name, so every sound is distinct and the same name always gives the same file.
// Spoken lines (names with a "/speaking/" folder) are longer, syllable-like chains.
#include <cstdint>
#include <string>
#include <vector>

namespace assetgen {

std::uint64_t fnv1a(const std::string& text);

bool isSpokenLine(const std::string& name);

// Mono 16-bit samples at 22050 Hz for the name.
std::vector<std::int16_t> synthesize(const std::string& name);

// Encodes the name's sound as MP3 into outPath; false with a message on failure.
bool writeSound(const std::string& name, const std::string& outPath, std::string& error);

}  // namespace assetgen
