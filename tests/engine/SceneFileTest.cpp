/*
 * Writes scene files as JSON text into a temporary folder, reads them back through SceneReader and
 * checks the result. Good files must give node trees and timelines with the right types, fields
 * and names, built anew on each call although the text is parsed once. Files that are malformed,
 * missing, embedded in a cycle or too deeply, or that name assets outside their folders must give
 * null and log an error saying where. Tests therefore clear errors_ between steps and count what a
 * call added. The last test calls the parser directly.
 */
#include <string>
#include <vector>

#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scenefile/Bone.h"
#include "engine/scenefile/SceneParser.h"
#include "engine/scenefile/Skin.h"
#include "engine/scenefile/Timeline.h"
#include "engine/ui/EditorButton.h"
#include "tests/engine/SceneFileTestFixture.h"

using engine::Node;
using engine::SceneReader;

namespace {

class SceneFileTest : public SceneFileFixture {};

TEST_F(SceneFileTest, BuildsEveryKindWithItsFields) {
  addImage("watch.png", 40, 20);
  addImage("arm.png", 8, 30);
  addImage("play.png", 50, 50);
  // Images are preloaded into the texture cache, but the particle description has to exist as a
  // file.
  write("particles/spark.plist", R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>10</integer><key>duration</key><real>-1</real>
<key>particleLifespan</key><real>1</real><key>emitterType</key><integer>0</integer>
<key>startParticleSize</key><real>4</real></dict></plist>)");
  // Scale comes in both accepted forms here, a pair for the sprite and a single number for the
  // button. The skin sits two bones down, so children of bones are covered as well.
  write("main.csb", scene(R"({"kind": "node", "name": "root", "size": [960, 640], "children": [
      {"kind": "sprite", "name": "watch", "image": "watch.png", "position": [120, 300], "scale": [2, 3],
       "rotation": 45, "opacity": 128, "color": [10, 20, 30], "visible": false, "z": 4, "tag": 7},
      {"kind": "bone", "name": "mainBone", "position": [5, 6], "children": [
        {"kind": "bone", "name": "headBone", "children": [
          {"kind": "skin", "name": "arm", "image": "arm.png", "anchor": [0, 1]}]}]},
      {"kind": "particle", "name": "Particle_3", "file": "particles/spark.plist"},
      {"kind": "button", "name": "Button_0", "image": "play.png", "scale": 0.5}]})"));

  Node* root = SceneReader::createNode("main.csb");
  ASSERT_NE(root, nullptr) << errorsText();
  EXPECT_EQ(root->getContentSize(), engine::Size(960, 640));
  // The file gives no anchor: a plain node keeps (0, 0), while the sprite below gets its centre.
  EXPECT_EQ(root->getAnchorPoint(), engine::Vec2(0, 0));

  // dynamic_cast passes null through, so a missing child and one of the wrong class fail at the
  // same assertion.
  auto* watch = dynamic_cast<engine::Sprite*>(root->getChildByName("watch"));
  ASSERT_NE(watch, nullptr);
  EXPECT_EQ(watch->getTextureName(), "watch.png");
  EXPECT_EQ(watch->getContentSize(), engine::Size(40, 20));
  EXPECT_EQ(watch->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
  EXPECT_EQ(watch->getPosition(), engine::Vec2(120, 300));
  EXPECT_EQ(watch->getScaleX(), 2);
  EXPECT_EQ(watch->getScaleY(), 3);
  EXPECT_EQ(watch->getRotation(), 45);
  EXPECT_EQ(watch->getOpacity(), 128);
  EXPECT_EQ(watch->getColor(), (engine::Color3B{10, 20, 30}));
  EXPECT_FALSE(watch->isVisible());
  EXPECT_EQ(watch->getLocalZOrder(), 4);
  EXPECT_EQ(watch->getTag(), 7);

  Node* bone = root->getChildByName("mainBone");
  ASSERT_NE(dynamic_cast<engine::Bone*>(bone), nullptr);
  Node* head = bone->getChildByName("headBone");
  ASSERT_NE(dynamic_cast<engine::Bone*>(head), nullptr);
  auto* skin = dynamic_cast<engine::Skin*>(head->getChildByName("arm"));
  ASSERT_NE(skin, nullptr);
  EXPECT_EQ(skin->getContentSize(), engine::Size(8, 30));
  EXPECT_EQ(skin->getAnchorPoint(), engine::Vec2(0, 1));

  EXPECT_NE(dynamic_cast<engine::ParticleSystemQuad*>(root->getChildByName("Particle_3")), nullptr)
      << errorsText();
  auto* button = dynamic_cast<engine::EditorButton*>(root->getChildByName("Button_0"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getScaleX(), 0.5f);
  EXPECT_TRUE(errors_.empty()) << errorsText();
}

TEST_F(SceneFileTest, FileNodeEmbedsTheOtherTreeUnderItsOwnName) {
  addImage("knife.png", 10, 10);
  write("part2.csb", scene(R"({"kind": "node", "name": "root", "scale": [2, 2], "position": [1, 1],
      "children": [{"kind": "sprite", "name": "knife", "image": "knife.png"}]})"));
  // One file is embedded twice with different overrides: part2 replaces the position and keeps the
  // scale, part3 changes visibility alone and so keeps the position (1, 1).
  write("main.csb", scene(R"({"kind": "node", "name": "root", "children": [
      {"kind": "file", "name": "part2", "file": "part2.csb", "position": [300, 200]},
      {"kind": "file", "name": "part3", "file": "part2.csb", "visible": false}]})"));

  Node* root = SceneReader::createNode("main.csb");
  ASSERT_NE(root, nullptr) << errorsText();
  // The embedded root answers to the file node's name, not to its own "root", and has the knife as
  // a direct child: the file node adds no level to the tree.
  Node* part2 = root->getChildByName("part2");
  Node* part3 = root->getChildByName("part3");
  ASSERT_NE(part2, nullptr);
  ASSERT_NE(part3, nullptr);
  EXPECT_NE(part2, part3);
  EXPECT_EQ(part2->getPosition(), engine::Vec2(300, 200));  // the file node's own field wins
  EXPECT_EQ(part2->getScaleX(), 2);                         // the embedded root's field stays
  EXPECT_TRUE(part2->isVisible());
  EXPECT_FALSE(part3->isVisible());
  EXPECT_EQ(part3->getPosition(), engine::Vec2(1, 1));
  EXPECT_NE(dynamic_cast<engine::Sprite*>(part2->getChildByName("knife")), nullptr);
  EXPECT_NE(part3->getChildByName("knife"), part2->getChildByName("knife"));
}

TEST_F(SceneFileTest, EachFileIsParsedOnceAndBuildsFreshObjects) {
  write("inner.csb", scene(R"({"kind": "node", "name": "root"})"));
  write("main.csb", scene(R"({"kind": "node", "children": [{"kind": "file", "name": "a", "file": "inner.csb"},
      {"kind": "file", "name": "b", "file": "inner.csb"}]})",
                          R"({"duration": 10})"));
  Node* first = SceneReader::createNode("main.csb");
  Node* second = SceneReader::createNode("main.csb");
  engine::Timeline* t1 = SceneReader::createTimeline("main.csb");
  engine::Timeline* t2 = SceneReader::createTimeline("main.csb");
  ASSERT_TRUE(first && second && t1 && t2);
  EXPECT_NE(first, second);
  EXPECT_NE(t1, t2);
  // Two trees, each embedding inner.csb twice, and two timelines all go back to the same two
  // texts, yet each is parsed once. The inequality checks above show that the parsed data is
  // shared, not the objects built from it.
  EXPECT_EQ(reader_.getParseCount(), 2u);  // main.csb and inner.csb
}

// Malformed files: one error naming the file and the place, and null from both readers.
TEST_F(SceneFileTest, MalformedFilesLogOneErrorAndGiveNull) {
  struct Case {
    const char* text;
    const char* place;  // expected in the error with the file name
  };
  const std::string good = R"({"kind": "node"})";
  const std::vector<Case> cases = {
      {"{\"format\": \"moxelund-scene\",\n  \"version\": 1,\n  \"root\": {,}}", "line 3"},
      {"", "line 1"},
      {"[1, 2]", "must be an object"},
      {R"({"format": "other", "version": 1, "root": {"kind": "node"}})", "\"format\""},
      {R"({"format": "moxelund-scene", "version": 2, "root": {"kind": "node"}})", "\"version\""},
      {R"({"format": "moxelund-scene", "version": 1})", "\"root\" is missing"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node"}, "root": {}})", "line 1"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "children": [
          {"kind": "sprite", "name": "watch", "image": "w.png", "position": "left"}]}})",
       "root/children[0] \"watch\": \"position\" must be [x, y]"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "children": [{"kind": 3}]}})",
       "root/children[0]: \"kind\" must be a string"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "lamp"}})", "unknown kind \"lamp\""},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "sprite"}})", "\"image\" is missing"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "opacity": 300}})",
       "\"opacity\""},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "color": [1, 2]}})",
       "\"color\""},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "rotation": 1e300}})",
       "\"rotation\""},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "children": {}}})",
       "\"children\""},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "file", "file": "x.csb", "children": []}})",
       "file node"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node"},
          "timeline": {"duration": 10, "animations": [{"name": "a", "start": 0, "end": 20}]}})",
       "timeline/animations[0]"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node"},
          "timeline": {"duration": 10, "animations": [{"name": "a", "start": 0, "end": 1}, {"name": "a", "start": 0, "end": 1}]}})",
       "repeats"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "name": "r"},
          "timeline": {"tracks": [{"node": "r", "property": "size", "frames": [{"frame": 0, "value": 1}]}]}})",
       "timeline/tracks[0]: unknown property \"size\""},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "name": "r"},
          "timeline": {"tracks": [{"node": "r", "property": "rotation", "frames": [{"frame": 5, "value": 1}, {"frame": 5, "value": 2}]}]}})",
       "timeline/tracks[0]/frames[1]"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "name": "r"},
          "timeline": {"tracks": [{"node": "r", "property": "visible", "frames": [{"frame": 0, "value": 1}]}]}})",
       "\"value\" must be true or false"},
      {R"({"format": "moxelund-scene", "version": 1, "root": {"kind": "node", "name": "r"},
          "timeline": {"tracks": [{"node": "r", "property": "scale", "frames": []}]}})",
       "\"frames\""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].text);
    // Each case gets its own file name, so nothing the reader keeps about one text can answer for
    // another.
    const std::string name = "bad" + std::to_string(i) + ".csb";
    write(name, cases[i].text);
    errors_.clear();
    EXPECT_EQ(SceneReader::createNode(name), nullptr);
    // Exactly one: the first problem must not be followed by further messages about its
    // consequences.
    ASSERT_EQ(errors_.size(), 1u) << errorsText();
    EXPECT_TRUE(errorMentions("scene file \"" + name + "\"", cases[i].place)) << errorsText();
    errors_.clear();
    // Asking again for a file already found bad must report it again, not just return null.
    EXPECT_EQ(SceneReader::createTimeline(name), nullptr);
    EXPECT_EQ(errors_.size(), 1u) << errorsText();
  }
}

// Names that would leave the asset folders ("..", absolute) are errors naming the scene
// file and the place; what they point at is never opened (nor quoted).
TEST_F(SceneFileTest, AssetNamesOutsideTheAssetFoldersAreRefused) {
  // A real file next to the asset root, reached from it as "../" plus its name. As it exists, the
  // null result cannot be put down to a file that is not there.
  const std::string secret = dir_ + "-secret.csb";
  std::ofstream(secret) << "root:x:0:0:secret";
  const std::string outside = "../" + std::filesystem::path(secret).filename().string();
  // The names climb out in different ways: straight up, down one folder and up two, and by an
  // absolute path. The button's first image stays inside, so its error must come from the pressed
  // one.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {R"({"kind": "sprite", "name": "s", "image": ")" + outside + R"("})", "root \"s\": \"image\""},
      {R"({"kind": "sprite", "name": "s", "image": "misc/../../x.png"})", "\"image\""},
      {R"({"kind": "sprite", "name": "s", "image": "/etc/passwd"})", "\"image\""},
      {R"({"kind": "button", "name": "b", "image": "a.png", "pressed": "/etc/passwd"})", "\"pressed\""},
      {R"({"kind": "node", "children": [{"kind": "file", "name": "f", "file": ")" + outside + R"("}]})",
       "root/children[0] \"f\": \"file\""},
      {R"({"kind": "particle", "name": "p", "file": "/etc/passwd"})", "\"file\""},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].first);
    const std::string name = "scenes/hostile" + std::to_string(i) + ".csb";
    write(name, scene(cases[i].first));
    errors_.clear();
    EXPECT_EQ(SceneReader::createNode(name), nullptr);
    ASSERT_EQ(errors_.size(), 1u) << errorsText();
    EXPECT_TRUE(errorMentions("scene file \"" + name + "\"", cases[i].second)) << errorsText();
    // The word is in both the file's name and its text, so neither may appear in the log.
    EXPECT_FALSE(errorMentions("secret")) << errorsText();
  }
  // A texture key frame as well.
  write(
      "scenes/track.csb",
      scene(
          R"({"kind": "sprite", "name": "s", "image": "a.png"})",
          R"({"tracks": [{"node": "s", "property": "texture", "frames": [{"frame": 0, "value": "../../a.png"}]}]})"));
  // The root's own image stays inside; only the key frame's value climbs out, so the error has to
  // point at the frame.
  errors_.clear();
  EXPECT_EQ(SceneReader::createTimeline("scenes/track.csb"), nullptr);
  EXPECT_TRUE(errorMentions("scene file \"scenes/track.csb\"", "timeline/tracks[0]/frames[0]"))
      << errorsText();
  // Looking a name with ".." up directly is refused too.
  errors_.clear();
  // The result is an empty path although the file exists, and unlike the scene errors above this
  // message quotes the name.
  EXPECT_EQ(files_.fullPathForFilename(outside), "");
  EXPECT_TRUE(errorMentions(outside, "leaves the asset folders")) << errorsText();
  // It lies beside dir_, so the fixture's cleanup would leave it behind.
  std::filesystem::remove(secret);
}

TEST_F(SceneFileTest, MissingFilesAreNamed) {
  EXPECT_EQ(SceneReader::createNode("nope.csb"), nullptr);
  EXPECT_EQ(SceneReader::createTimeline("nope.csb"), nullptr);
  ASSERT_EQ(errors_.size(), 2u);
  EXPECT_TRUE(errorMentions("scene file \"nope.csb\" not found"));

  errors_.clear();
  write("main.csb",
        scene(R"({"kind": "node", "children": [{"kind": "file", "name": "girl1", "file": "gone.csb"}]})"));
  // A missing embedded file fails the whole tree. The error names both the file that is gone and
  // the node that asked for it.
  EXPECT_EQ(SceneReader::createNode("main.csb"), nullptr);
  ASSERT_EQ(errors_.size(), 1u) << errorsText();
  EXPECT_TRUE(errorMentions("\"gone.csb\" not found", "\"main.csb\" root/children[0] \"girl1\""))
      << errorsText();
}

TEST_F(SceneFileTest, EmbeddingCyclesAndDeepChainsAreRefused) {
  write("a.csb", scene(R"({"kind": "node", "children": [{"kind": "file", "name": "b", "file": "b.csb"}]})"));
  write("b.csb", scene(R"({"kind": "node", "children": [{"kind": "file", "name": "a", "file": "a.csb"}]})"));
  // The shortest cycle: the root itself is a file node for its own file.
  write("self.csb", scene(R"({"kind": "file", "file": "self.csb"})"));
  EXPECT_EQ(SceneReader::createNode("a.csb"), nullptr);
  ASSERT_EQ(errors_.size(), 1u) << errorsText();
  EXPECT_TRUE(errorMentions("embedding cycle a.csb -> b.csb -> a.csb")) << errorsText();

  errors_.clear();
  EXPECT_EQ(SceneReader::createNode("self.csb"), nullptr);
  ASSERT_EQ(errors_.size(), 1u) << errorsText();
  EXPECT_TRUE(errorMentions("self.csb -> self.csb"));

  // A chain of distinct files longer than the nesting bound.
  for (int i = 0; i < 20; ++i)
    write("chain" + std::to_string(i) + ".csb",
          scene(R"({"kind": "node", "children": [{"kind": "file", "file": "chain)" + std::to_string(i + 1) +
                R"(.csb"}]})"));
  // Ends the chain: chain0 to chain19 each embed the next, so chain0 has 20 embeddings below it,
  // over the bound of 16.
  write("chain20.csb", scene(R"({"kind": "node"})"));
  errors_.clear();
  EXPECT_EQ(SceneReader::createNode("chain0.csb"), nullptr);
  ASSERT_EQ(errors_.size(), 1u) << errorsText();
  EXPECT_TRUE(errorMentions("more than 16 deep"));
  // chain10 was on the refused path, so this also shows that the refusal does not stick to the
  // files involved.
  EXPECT_NE(SceneReader::createNode("chain10.csb"), nullptr);  // ten deep is fine
}

TEST_F(SceneFileTest, ATrackForAnUnknownNodeIsDroppedWithAnError) {
  const std::string text =
      scene(R"({"kind": "node", "name": "root", "children": [{"kind": "node", "name": "a"}]})",
            R"({"duration": 10, "tracks": [
        {"node": "ghost", "property": "rotation", "frames": [{"frame": 0, "value": 5}]},
        {"node": "a", "property": "rotation", "frames": [{"frame": 0, "value": 9}]}]})");
  // The name belongs to no file on disk; it comes back in the error.
  auto data = engine::parseSceneFile("t.csb", text);
  ASSERT_NE(data, nullptr);
  // The ghost track is dropped without failing the file, so the track for "a" moves up to index 0.
  // The error counts by position in the text, where tracks[0] is still the ghost.
  ASSERT_EQ(data->timeline.tracks.size(), 1u);
  EXPECT_EQ(data->timeline.tracks[0].nodeName, "a");
  ASSERT_EQ(errors_.size(), 1u);
  EXPECT_TRUE(errorMentions("scene file \"t.csb\": timeline/tracks[0]", "\"ghost\""));
}

}  // namespace
