/*
 * Synthesises a mono 16-bit sine wave in memory, encodes it with one LAME call plus a flush, and
 * writes the bytes to the given path. The result is false when LAME rejects the settings, when
 * either encoding step returns a negative code, or when the stream fails.
 */
#pragma once
// Encodes a short sine tone as an MP3 file with LAME, so sound tests need no asset.
#include <lame/lame.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

namespace rendertest {

inline bool writeToneMp3(const std::string& path, float seconds, float hertz) {
  const int rate = 44100;
  int samples = int(seconds * rate);
  std::vector<short> pcm(static_cast<std::size_t>(samples));
  for (int i = 0; i < samples; ++i) pcm[std::size_t(i)] = short(8000 * std::sin(2 * M_PI * hertz * i / rate));
  lame_t lame = lame_init();
  lame_set_in_samplerate(lame, rate);
  lame_set_num_channels(lame, 1);
  lame_set_mode(lame, MONO);
  lame_set_brate(lame, 64);
  if (lame_init_params(lame) < 0) {
    lame_close(lame);
    return false;
  }
  // One second gives 44100 * 5 / 4 + 14400 = 69525 bytes, which must hold both the encoded frames
  // and the flushed tail.
  std::vector<unsigned char> mp3(static_cast<std::size_t>(samples) * 5 / 4 + 14400);
  int n = lame_encode_buffer(lame, pcm.data(), pcm.data(), samples, mp3.data(), int(mp3.size()));
  // The flush appends the frames LAME still buffers, behind the first n bytes; without it the end
  // of the tone would be lost.
  int m = n >= 0 ? lame_encode_flush(lame, mp3.data() + n, int(mp3.size()) - n) : -1;
  lame_close(lame);
  if (n < 0 || m < 0) return false;
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(mp3.data()), n + m);
  return bool(out);
}

}  // namespace rendertest
