/*
 * Makes a sound from nothing but its name: the hash of the name seeds a random generator, whose
 * draws choose pitches and lengths, addTone() mixes the notes into a float buffer, and
 * writeSound() encodes the samples as MP3. The order of the draws is part of the result, so
 * adding, removing or moving a next() call changes the sounds.
 */
#include "tools/assetgen/SoundGen.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace assetgen {
namespace {

constexpr int kRate = 22050;

struct Lcg {
  std::uint64_t s;
  // The state wraps modulo 2^64 by design. The top 53 bits fill a double exactly, so the result
  // can be 0 but never reaches 1.
  double next() {  // 0..1
    s = s * 6364136223846793005ull + 1442695040888963407ull;
    return double(s >> 11) / double(1ull << 53);
  }
};

// Adds to what is already in the buffer, growing it with silence as needed, so overlapping notes
// sum up.
void addTone(std::vector<float>& out, double start, double length, double freq, double gain, bool voiced) {
  auto first = std::size_t(start * kRate), count = std::size_t(length * kRate);
  if (out.size() < first + count) out.resize(first + count, 0.0f);
  for (std::size_t i = 0; i < count; ++i) {
    double t = double(i) / kRate;
    double attack = std::min(1.0, t / 0.01);
    // Both kinds fade in over 10 ms, which avoids a click. A voiced note follows a half sine back
    // to silence; the other decays to e^-4, about 2%, at its end.
    double env =
        voiced ? attack * std::sin(M_PI * double(i) / double(count)) : attack * std::exp(-4.0 * t / length);
    double ph = 2.0 * M_PI * freq * t;
    double v = std::sin(ph) + 0.35 * std::sin(2 * ph) + (voiced ? 0.2 * std::sin(3 * ph) : 0.0);
    // 1.55 is 1 + 0.35 + 0.2, the sum of the harmonic weights, so one note stays within its gain.
    out[first + i] += float(gain * env * v / 1.55);
  }
}

}  // namespace

std::uint64_t fnv1a(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;
  // Read as unsigned char so that bytes above 127 are not sign-extended before the XOR.
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

bool isSpokenLine(const std::string& name) { return name.find("/speaking/") != std::string::npos; }

std::vector<std::int16_t> synthesize(const std::string& name) {
  Lcg rng{fnv1a(name)};
  std::vector<float> mix;
  if (isSpokenLine(name)) {
    // 1.2 to 2.6 s of syllables around a voice pitch, with small pauses between them.
    double base = 180.0 + 160.0 * rng.next();
    // Gives 5 to 11 syllables, as next() stays below 1; a draw of 0.5 gives 5 + 3 = 8.
    int syllables = 5 + int(rng.next() * 7);
    double t = 0.05;
    for (int i = 0; i < syllables; ++i) {
      double len = 0.12 + 0.12 * rng.next();
      addTone(mix, t, len, base * (0.85 + 0.4 * rng.next()), 0.6, true);
      t += len + 0.03 + 0.06 * rng.next();
    }
    mix.resize(std::size_t((t + 0.1) * kRate), 0.0f);
  } else {
    // 0.2 to 0.7 s: one or two short notes.
    double freq = 300.0 + 900.0 * rng.next();
    double len = 0.2 + 0.5 * rng.next();
    addTone(mix, 0.0, len, freq, 0.7, false);
    // About half the names get a second note a fifth higher. It starts at 40% and lasts 60% of the
    // length, so both end together.
    if (rng.next() < 0.5) addTone(mix, len * 0.4, len * 0.6, freq * 1.5, 0.4, false);
  }
  // Samples are clamped before scaling, so the peak of 30000 fits in 16 bits.
  std::vector<std::int16_t> pcm(mix.size());
  for (std::size_t i = 0; i < mix.size(); ++i)
    pcm[i] = std::int16_t(std::lround(std::clamp(mix[i], -1.0f, 1.0f) * 30000.0f));
  return pcm;
}

bool writeSound(const std::string& name, const std::string& outPath, std::string& error) {
  std::vector<std::int16_t> pcm = synthesize(name);
  std::unique_ptr<lame_global_flags, decltype(&lame_close)> gf(lame_init(), &lame_close);
  if (!gf) {
    error = "lame_init failed";
    return false;
  }
  lame_set_num_channels(gf.get(), 1);
  lame_set_in_samplerate(gf.get(), kRate);
  lame_set_out_samplerate(gf.get(), kRate);
  lame_set_mode(gf.get(), MONO);
  lame_set_brate(gf.get(), 48);
  lame_set_VBR(gf.get(), vbr_off);
  lame_set_bWriteVbrTag(gf.get(), 0);
  lame_set_write_id3tag_automatic(gf.get(), 0);
  lame_set_quality(gf.get(), 5);
  if (lame_init_params(gf.get()) < 0) {
    error = "lame_init_params failed";
    return false;
  }
  // LAME's worst case is 1.25 times the samples plus 7200 bytes, with 7200 more for the flush:
  // 22050 samples get 41962 bytes.
  std::vector<unsigned char> mp3(pcm.size() * 5 / 4 + 7200 + 7200);
  int n = lame_encode_buffer(gf.get(), pcm.data(), nullptr, int(pcm.size()), mp3.data(), int(mp3.size()));
  if (n < 0) {
    error = "lame_encode_buffer failed (" + std::to_string(n) + ")";
    return false;
  }
  int tail = lame_encode_flush(gf.get(), mp3.data() + n, int(mp3.size()) - n);
  if (tail < 0) {
    error = "lame_encode_flush failed";
    return false;
  }
  std::FILE* f = std::fopen(outPath.c_str(), "wb");
  if (!f) {
    error = "cannot write " + outPath;
    return false;
  }
  bool ok = std::fwrite(mp3.data(), 1, std::size_t(n + tail), f) == std::size_t(n + tail);
  // fclose comes first in the expression so that it runs even after a short write.
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = "write failed for " + outPath;
  return ok;
}

}  // namespace assetgen
