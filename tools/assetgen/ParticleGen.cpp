/*
 * Checks authored particle values and writes them out as a full plist, both driven by the one
 * table in keys(). validateParticle() looks each authored name up there and tests its value
 * against the key's kind; particlePlist() walks the table and takes the authored value or the
 * default. A key added to the table is therefore accepted and written without further changes.
 */
#include "tools/assetgen/ParticleGen.h"

#include <cstdlib>
#include <vector>

namespace assetgen {
namespace {

enum class Kind { Integer, Real, String };

// The default is kept as text, like the authored values, so a number is written exactly as spelled
// and not reformatted.
struct Key {
  const char* name;
  Kind kind;
  const char* value;
};

// The emitter keys in the order they are written, with their defaults.
const std::vector<Key>& keys() {
  // Built on the first call and kept for the life of the program, so the pointers findKey returns
  // stay valid. Row order is output order; moving a row or changing a default changes the text of
  // the generated files.
  static const std::vector<Key> k = {
      {"configName", Kind::String, "placeholder"},
      {"maxParticles", Kind::Integer, "40"},
      {"duration", Kind::Real, "-1"},
      {"emitterType", Kind::Integer, "0"},
      {"angle", Kind::Real, "90"},
      {"angleVariance", Kind::Real, "360"},
      {"speed", Kind::Real, "60"},
      {"speedVariance", Kind::Real, "20"},
      {"gravityx", Kind::Real, "0"},
      {"gravityy", Kind::Real, "0"},
      {"radialAcceleration", Kind::Real, "0"},
      {"radialAccelVariance", Kind::Real, "0"},
      {"tangentialAcceleration", Kind::Real, "0"},
      {"tangentialAccelVariance", Kind::Real, "0"},
      {"particleLifespan", Kind::Real, "0.8"},
      {"particleLifespanVariance", Kind::Real, "0.2"},
      {"sourcePositionx", Kind::Real, "0"},
      {"sourcePositiony", Kind::Real, "0"},
      {"sourcePositionVariancex", Kind::Real, "4"},
      {"sourcePositionVariancey", Kind::Real, "4"},
      {"startParticleSize", Kind::Real, "24"},
      {"startParticleSizeVariance", Kind::Real, "6"},
      {"finishParticleSize", Kind::Real, "4"},
      {"finishParticleSizeVariance", Kind::Real, "0"},
      {"rotationStart", Kind::Real, "0"},
      {"rotationStartVariance", Kind::Real, "0"},
      {"rotationEnd", Kind::Real, "0"},
      {"rotationEndVariance", Kind::Real, "0"},
      {"startColorRed", Kind::Real, "1"},
      {"startColorGreen", Kind::Real, "0.9"},
      {"startColorBlue", Kind::Real, "0.3"},
      {"startColorAlpha", Kind::Real, "1"},
      {"startColorVarianceRed", Kind::Real, "0"},
      {"startColorVarianceGreen", Kind::Real, "0.1"},
      {"startColorVarianceBlue", Kind::Real, "0.2"},
      {"startColorVarianceAlpha", Kind::Real, "0"},
      {"finishColorRed", Kind::Real, "1"},
      {"finishColorGreen", Kind::Real, "0.4"},
      {"finishColorBlue", Kind::Real, "0.6"},
      {"finishColorAlpha", Kind::Real, "0"},
      {"finishColorVarianceRed", Kind::Real, "0"},
      {"finishColorVarianceGreen", Kind::Real, "0"},
      {"finishColorVarianceBlue", Kind::Real, "0"},
      {"finishColorVarianceAlpha", Kind::Real, "0"},
      {"maxRadius", Kind::Real, "100"},
      {"maxRadiusVariance", Kind::Real, "0"},
      {"minRadius", Kind::Real, "0"},
      {"minRadiusVariance", Kind::Real, "0"},
      {"rotatePerSecond", Kind::Real, "0"},
      {"rotatePerSecondVariance", Kind::Real, "0"},
      {"blendFuncSource", Kind::Integer, "770"},
      {"blendFuncDestination", Kind::Integer, "1"},
      {"textureFileName", Kind::String, "spark.png"},
  };
  return k;
}

// Linear search by exact, case-sensitive name; null means the key is unknown.
const Key* findKey(const std::string& name) {
  for (const auto& k : keys())
    if (name == k.name) return &k;
  return nullptr;
}

// Replaces the three characters that matter in element text. It goes through the input once, so
// the ampersands it adds are not escaped again. Quotes can stay, as values are not put into
// attributes.
std::string xmlEscape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  return out;
}

}  // namespace

bool validateParticle(const ParticleSpec& spec, std::string& error) {
  // The map is sorted by key, so with several bad entries the one reported is the first by name,
  // not the first authored.
  for (const auto& [name, value] : spec.values) {
    const Key* k = findKey(name);
    if (!k) {
      error = "unknown particle key '" + name + "'";
      return false;
    }
    if (k->kind != Kind::String) {
      char* end = nullptr;
      std::strtod(value.c_str(), &end);
      // The whole value must be used up by strtod: "12px" stops at the 'p' and is refused. An
      // empty value needs its own test, because there strtod stops at the terminator and looks
      // complete.
      if (value.empty() || *end != '\0') {
        error = "key '" + name + "' needs a number, not '" + value + "'";
        return false;
      }
    }
  }
  return true;
}

// Does no checking: an authored key that is not in the table is silently left out, since the loop
// runs over the table and not over spec.values. Call validateParticle first.
std::string particlePlist(const ParticleSpec& spec) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
      "<plist version=\"1.0\">\n<dict>\n";
  for (const auto& k : keys()) {
    auto it = spec.values.find(k.name);
    // With speed authored as 80, the file holds 80 in place of the default 60, while keys not
    // authored keep their defaults.
    std::string value = it == spec.values.end() ? k.value : it->second;
    out += "\t<key>" + std::string(k.name) + "</key>\n";
    const char* tag = k.kind == Kind::Integer ? "integer" : k.kind == Kind::Real ? "real" : "string";
    out += "\t<" + std::string(tag) + ">" + xmlEscape(value) + "</" + tag + ">\n";
  }
  out += "</dict>\n</plist>\n";
  return out;
}

}  // namespace assetgen
