#pragma once
// Particle files in the plist format that particle editors export: an XML property list
// with the usual emitter keys. Authored blocks give the keys that differ from the
// defaults below.
#include <map>
#include <string>

namespace assetgen {

struct ParticleSpec {
  std::string name;                           // output path, e.g. "particles/tinyExp.plist"
  std::map<std::string, std::string> values;  // authored key -> value
};

// Checks the keys against the known set; false with a message naming the first unknown one.
bool validateParticle(const ParticleSpec& spec, std::string& error);

// The full plist text: defaults overridden by the authored values, keys in a fixed order.
std::string particlePlist(const ParticleSpec& spec);

}  // namespace assetgen
