/*
 * Follows UI templates from JSON text to live object trees: parsing, creating components by
 * registered name, filling their fields, resolving references, and waking the result. It also
 * covers the ways back, cloning and capturing a live tree, and the library that finds templates by
 * name. Probe components write their hooks to one global journal, which the fixture empties for
 * every test, so the order of waking can be compared as a list of strings. The asset resolvers are
 * shared as well, and tests that install one clear it before they end.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/ui/graphic.h"
#include "engine/ui/registry.h"
#include "engine/ui/template.h"
#include "engine/ui/widgets.h"
#include "support/common/memory_file_system.h"

namespace enginetest {
namespace {

using namespace engine;
using testing::ElementsAre;
using testing::HasSubstr;

// Lines have the form label.hook. Tests also clear it midway, so that a later check sees just the
// hooks of the step under test.
std::vector<std::string> g_journal;

// A component with one field of each kind a game class uses, journaling its hooks.
class Probe : public Component {
 public:
  std::string label;
  int count = 0;
  float speed = 1;
  bool flag = false;
  Vec2 offset;
  Color tint;
  std::vector<int> ids;
  GameObject* target = nullptr;
  Image* image = nullptr;
  Handle<Probe> peer;
  std::vector<GameObject*> items;
  Event<> onHit;
  // These two are left out of reflect, so no template or clone carries them over. A non-default
  // value shows that a method ran on this very instance.
  int calls = 0;
  std::string lastText;

  // One description serves reading a template, cloning and capturing, which is why the fields are
  // handed over by reference. A name given here is the key in the JSON, and a key with no match
  // here is an error, so renaming one breaks templates that use it.
  void reflect(Reflector& r) {
    r.field("label", label);
    r.field("count", count);
    r.field("speed", speed);
    r.field("flag", flag);
    r.field("offset", offset);
    r.field("tint", tint);
    r.field("ids", ids);
    r.field("target", target);
    r.field("image", image);
    r.field("peer", peer);
    r.field("items", items);
    r.field("onHit", onHit);
    // The lambdas capture this, so a call by name acts on the instance that was described. Event
    // bindings in a template and registry.invoke both use these names.
    r.method("Bump", [this] { ++calls; });
    r.method("Say", [this](const std::string& s) { lastText = s; });
  }

 protected:
  void awake() override { g_journal.push_back(label + ".awake"); }
  void onEnable() override { g_journal.push_back(label + ".enable"); }
  void start() override { g_journal.push_back(label + ".start"); }
};

// A derived class lists its base's fields first.
class SpecialProbe : public Probe {
 public:
  int extra = 0;
  void reflect(Reflector& r) {
    // Without this call a template that sets "label" on a SpecialProbe would fail with an unknown
    // field.
    Probe::reflect(r);
    r.field("extra", extra);
  }
};

// Instantiates its template field under its own object when it wakes, as a view filling its slots.
class Nester : public Component {
 public:
  // Static because the registry creates components by name and gives this one no chance to receive
  // it. It must be set before a Nester wakes.
  static inline const ComponentRegistry* registry = nullptr;
  TemplatePtr prefab;
  void reflect(Reflector& r) { r.field("prefab", prefab); }

 protected:
  // The inner copy wakes inside this call. If its template holds another Nester, that one
  // instantiates in turn, so nested templates become nested calls; a null prefab ends the chain.
  void awake() override {
    InstantiateOptions o;
    o.registry = registry;
    if (prefab) instantiate(*prefab, gameObject(), o);
  }
};

// Can be registered under a name, though no instance can be made because of the pure virtual
// method. One of the error cases below depends on that.
class AbstractBase : public Component {
 public:
  virtual void run() = 0;
};

class Templates : public testing::Test {
 protected:
  Templates() {
    registerUiComponents(registry);
    registry.add<Probe>("Probe");
    registry.add<SpecialProbe>("SpecialProbe");
    registry.add<AbstractBase>("AbstractBase");
    registry.add<Nester>("Nester");
    // Each test gets a new fixture with its own registry, so the static pointer is set again here
    // and does not keep pointing at the previous test's.
    Nester::registry = &registry;
    options.registry = &registry;
    g_journal.clear();
  }

  // The template is always called "Panel" for error messages, whatever the root object in the JSON
  // is called; messages below therefore read template 'Panel' but object 'P'. The options are
  // copied so that a name given to one call doesn't reach the next.
  GameObject* make(const std::string& json, GameObject* parent = nullptr, std::string name = "") {
    auto t = Template::parse("Panel", json);
    InstantiateOptions o = options;
    o.name = std::move(name);
    return instantiate(*t, parent, o);
  }

  // Turns the exception into text for comparison. The fallback contains none of the fragments the
  // cases look for, so a document accepted by mistake fails the test too.
  std::string errorOf(const std::string& json) {
    try {
      make(json);
    } catch (const TemplateError& e) {
      return e.what();
    }
    return "no error";
  }

  World world;
  ComponentRegistry registry;
  InstantiateOptions options;
};

// The tree most tests start from. A reference is a path from the template's root, and an empty
// path is the root itself. The root refers to objects further down, so references cannot be
// settled until those exist. Colours appear in both accepted forms, a hex string and a list of
// numbers.
const char* kPanel = R"({
  "name": "Panel",
  "components": [
    {"type": "Probe", "fields": {
      "label": "root", "count": 3, "speed": 0.5, "flag": true, "offset": [1, 2], "tint": "#FF000080",
      "ids": [4, 5, 6],
      "target": {"ref": "body/icon"},
      "image": {"ref": "body/icon", "component": "Image"},
      "peer": {"ref": "body", "component": "Probe"},
      "items": [{"ref": "body"}, {"ref": ""}],
      "onHit": [{"target": {"ref": "body", "component": "Probe"}, "method": "Say", "arg": "hello"}]
    }}
  ],
  "children": [
    {"name": "body", "components": [{"type": "Probe", "fields": {"label": "body"}}],
     "children": [
       {"name": "icon", "tag": "Icon", "components": [
         {"type": "Image", "fields": {"color": [0, 1, 0, 0.5], "raycastTarget": false}},
         {"type": "Probe", "fields": {"label": "icon"}}
       ]}
     ]}
  ]
})";

TEST_F(Templates, NestedTemplateBuildsADeepCopyWithReferencesIntoTheCopy) {
  GameObject* layer = world.createObject("Layer");
  GameObject* a = make(kPanel, layer);
  // Two copies from the same text let the checks below tell a reference into the right copy from
  // one into its neighbour; a single copy could not show the difference.
  GameObject* b = make(kPanel, layer, "Renamed");

  EXPECT_EQ(a->name(), "Panel");
  EXPECT_EQ(b->name(), "Renamed");
  EXPECT_EQ(a->parent(), layer);
  ASSERT_NE(a->find("body/icon"), nullptr);
  EXPECT_EQ(a->find("body/icon")->tag(), "Icon");

  auto* root = a->getComponent<Probe>();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->count, 3);
  EXPECT_FLOAT_EQ(root->speed, 0.5f);
  EXPECT_TRUE(root->flag);
  EXPECT_EQ(root->offset, (Vec2{1, 2}));
  EXPECT_FLOAT_EQ(root->tint.r, 1.0f);
  // The last hex pair of "#FF000080" is alpha: 0x80 is 128.
  EXPECT_NEAR(root->tint.a, 128 / 255.0f, 1e-6);
  EXPECT_THAT(root->ids, ElementsAre(4, 5, 6));
  // Every reference points into its own copy, not into the other one.
  EXPECT_EQ(root->target, a->find("body/icon"));
  EXPECT_EQ(root->image, a->find("body/icon")->getComponent<Image>());
  EXPECT_EQ(root->peer.get(), a->find("body")->getComponent<Probe>());
  EXPECT_THAT(root->items, ElementsAre(a->find("body"), a));
  EXPECT_EQ(b->getComponent<Probe>()->target, b->find("body/icon"));

  auto* image = a->find("body/icon")->getComponent<Image>();
  EXPECT_EQ(image->color, (Color{0, 1, 0, 0.5f}));
  EXPECT_FALSE(image->raycastTarget);

  // The bound call reaches the copy's own component with its fixed argument.
  root->onHit.invoke();
  EXPECT_EQ(a->find("body")->getComponent<Probe>()->lastText, "hello");
  EXPECT_EQ(b->find("body")->getComponent<Probe>()->lastText, "");
}

TEST_F(Templates, CopyWakesParentBeforeChildrenAndStartsOnTheNextFrame) {
  make(kPanel);
  // An object's awake is followed at once by its own enable, and only then do its children wake. A
  // parent can thus prepare things in awake that its children use in theirs.
  EXPECT_THAT(g_journal, ElementsAre("root.awake", "root.enable", "body.awake", "body.enable", "icon.awake", "icon.enable"));
  g_journal.clear();
  world.tick();
  // Start waits for the tick, by which time the whole tree has woken.
  EXPECT_THAT(g_journal, ElementsAre("root.start", "body.start", "icon.start"));
}

TEST_F(Templates, FieldsAreSetBeforeAnyComponentWakes) {
  // The journal uses `label` in awake: had a component woken before its fields were read, its
  // line would read ".awake".
  make(kPanel);
  for (const std::string& line : g_journal) EXPECT_NE(line.front(), '.') << line;
}

TEST_F(Templates, InactiveTemplateGivesInactiveCopiesThatWakeOnFirstActivation) {
  auto t = Template::parse("Panel", kPanel);
  // Set on the template, not on a copy, so the copy is inactive from the beginning and has no
  // moment in which it could wake.
  t->setActive(false);
  GameObject* copy = instantiate(*t, nullptr, options);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_TRUE(g_journal.empty());

  copy->setActive(true);
  EXPECT_THAT(g_journal, ElementsAre("root.awake", "root.enable", "body.awake", "body.enable", "icon.awake", "icon.enable"));
  g_journal.clear();
  copy->setActive(false);
  copy->setActive(true);
  EXPECT_THAT(g_journal, ElementsAre("root.enable", "body.enable", "icon.enable"));  // woken once only
}

TEST_F(Templates, CopyUnderAnInactiveParentWaitsForTheParent) {
  GameObject* hidden = world.createObject("Hidden");
  hidden->setActive(false);
  GameObject* copy = make(kPanel, hidden);
  // activeSelf is the object's own flag and stays true under an inactive parent. Waking depends on
  // the ancestors too, so the journal is still empty.
  EXPECT_TRUE(copy->activeSelf());
  EXPECT_TRUE(g_journal.empty());
  hidden->setActive(true);
  // Three Probes with an awake and an enable each make six lines.
  EXPECT_EQ(g_journal.size(), 6u);
}

TEST_F(Templates, InactiveChildAndDisabledComponentKeepTheirState) {
  GameObject* copy = make(R"({"name": "P", "children": [
      {"name": "off", "active": false, "components": [{"type": "Probe", "fields": {"label": "off"}}]},
      {"name": "on", "components": [{"type": "Probe", "enabled": false, "fields": {"label": "quiet"}}]}]})");
  EXPECT_FALSE(copy->find("off")->activeSelf());
  EXPECT_FALSE(copy->find("on")->getComponent<Probe>()->enabled());
  // The disabled component wakes but is not enabled; the inactive child does neither.
  EXPECT_THAT(g_journal, ElementsAre("quiet.awake"));
}

TEST_F(Templates, DerivedComponentReadsItsBaseFieldsAndIsFoundAsTheBase) {
  GameObject* copy = make(R"({"name": "P", "components": [
      {"type": "SpecialProbe", "fields": {"label": "s", "extra": 7}},
      {"type": "Probe", "fields": {"label": "p", "peer": {"ref": "", "component": "SpecialProbe"}}}]})");
  auto* special = copy->getComponent<SpecialProbe>();
  EXPECT_EQ(special->label, "s");
  EXPECT_EQ(special->extra, 7);
  auto probes = copy->getComponents<Probe>();
  ASSERT_EQ(probes.size(), 2u);
  // The field is a handle to a Probe but the reference names SpecialProbe. The name picks the
  // component, and it fits because the type derives from the field's. Index 1 is the plain Probe,
  // the second in the list.
  EXPECT_EQ(probes[1]->peer.get(), special);
}

// The index counts from zero over the components that match the named type, derived ones included:
// "first" is 0, "second" is 1, "third" is 2. If derived types were not counted, index 1 would be
// "third" itself.
TEST_F(Templates, ReferenceByBaseNameAndIndexPicksTheNthMatch) {
  GameObject* copy = make(R"({"name": "P", "components": [
      {"type": "Probe", "fields": {"label": "first"}},
      {"type": "SpecialProbe", "fields": {"label": "second"}},
      {"type": "Probe", "fields": {"label": "third", "peer": {"ref": "", "component": "Probe", "index": 1}}}]})");
  auto probes = copy->getComponents<Probe>();
  EXPECT_EQ(probes[2]->peer->label, "second");  // SpecialProbe is a Probe
}

// These documents are well-formed and fail when instantiated, since types, fields and references
// can be checked only against a registry and a built tree. A message must hold every fragment of
// its case, and together they lead to the exact place, down to the element in a list, as in
// ids[1].
TEST_F(Templates, ErrorsNameTheTemplateObjectComponentAndField) {
  struct Case {
    const char* json;
    std::vector<std::string> fragments;
  };
  const Case cases[] = {
      {R"({"name": "P", "children": [{"name": "a", "components": [{"type": "Nope"}]}]})",
       {"template 'Panel'", "object 'P/a'", "unknown component type 'Nope'"}},
      {R"({"name": "P", "children": [{"name": "a", "components": [
          {"type": "Probe", "fields": {"target": {"ref": "a/missing"}}}]}]})",
       {"template 'Panel'", "object 'P/a'", "component 'Probe'", "field 'target'", "reference 'a/missing' not found"}},
      {R"({"name": "P", "components": [{"type": "Probe", "fields": {"image": {"ref": ""}}}]})",
       {"field 'image'", "no component", "Image"}},
      {R"({"name": "P", "components": [{"type": "Probe", "fields": {"image": {"ref": "", "component": "Probe"}}}]})",
       {"field 'image'", "component 'Probe' is not a"}},
      {R"({"name": "P", "components": [{"type": "Probe", "fields": {"peer": {"ref": "", "component": "Ghost"}}}]})",
       {"field 'peer'", "unknown component type 'Ghost'"}},
      {R"({"name": "P", "components": [{"type": "Probe", "fields": {"speeed": 2}}]})",
       {"component 'Probe'", "unknown field 'speeed'"}},
      {R"({"name": "P", "components": [{"type": "Probe", "fields": {"ids": [1, "two"]}}]})",
       {"field 'ids[1]'", "expected an integer"}},
      {R"({"name": "P", "components": [{"type": "Probe", "fields": {"offset": [1]}}]})",
       {"field 'offset'", "expected [x, y]"}},
      {R"({"name": "P", "components": [{"type": "Probe", "fields": {"onHit": [
          {"target": {"ref": "", "component": "Probe"}, "method": "Missing"}]}}]})",
       {"field 'onHit[0]'", "has no method 'Missing'"}},
      {R"({"name": "P", "components": [{"type": "AbstractBase"}]})", {"object 'P'", "'AbstractBase' cannot be created"}},
  };
  for (const Case& c : cases) {
    std::string message = errorOf(c.json);
    for (const std::string& f : c.fragments) EXPECT_THAT(message, HasSubstr(f)) << c.json;
  }
}

// The root's Probe is valid and the fault is in its child, so part of the tree has been built when
// the error comes. None of it may stay under the layer, and because waking comes after building,
// no hook has run.
TEST_F(Templates, FailedInstantiationLeavesNothingBehindAndWakesNothing) {
  GameObject* layer = world.createObject("Layer");
  EXPECT_THROW(make(R"({"name": "P", "components": [{"type": "Probe", "fields": {"label": "x"}}],
      "children": [{"name": "a", "components": [{"type": "Probe", "fields": {"target": {"ref": "zzz"}}}]}]})",
                    layer),
               TemplateError);
  EXPECT_EQ(layer->childCount(), 0u);
  EXPECT_TRUE(g_journal.empty());
  // A start still queued for a discarded component would show up in this frame.
  world.tick();
  EXPECT_TRUE(g_journal.empty());
}

// These fail in parse, before any registry is involved. Unknown keys are refused at the object
// level and inside rect, and the message gives the path of the nested object, such as P/c.
TEST_F(Templates, MalformedDocumentsAreRejectedWithTheirPlace) {
  struct Case {
    const char* json;
    const char* fragment;
  };
  const Case cases[] = {
      {"{\"name\": ", "malformed JSON"},
      {R"({"active": true})", "needs a non-empty \"name\""},
      {R"({"name": "P", "children": [{"name": "c", "rect": {"pivot": [1, 2, 3]}}]})", "object 'P/c': rect.pivot"},
      {R"({"name": "P", "rect": {"anchor": [0, 0]}})", "rect: unknown key 'anchor'"},
      {R"({"name": "P", "colour": 1})", "unknown key 'colour'"},
      {R"({"name": "P", "components": [{"fields": {}}]})", "needs a \"type\""},
      {R"({"name": "P", "children": {}})", "children: expected a list"},
  };
  for (const Case& c : cases) {
    try {
      Template::parse("Doc", c.json);
      // Reached just when parse returns normally. It records a failure and goes on, so the
      // remaining cases still run.
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const TemplateError& e) {
      EXPECT_THAT(e.what(), HasSubstr("template 'Doc'")) << c.json;
      EXPECT_THAT(e.what(), HasSubstr(c.fragment)) << c.json;
    }
  }
}

// A template whose waking component instantiates it again (directly, through another template, or
// through an endless run of new ones) fails at the repeat or at the depth bound: the failing hook is
// logged with the chain, everything built above it stays, and the next instantiation starts afresh.
TEST_F(Templates, ATemplateThatContainsItselfFailsWithItsChainInsteadOfRecursing) {
  // Builds the text of a template with one Nester, whose awake instantiates the template called
  // inner.
  auto nesting = [](const std::string& name, const std::string& inner) {
    return R"({"name": ")" + name + R"(", "components": [{"type": "Nester", "fields": {"prefab": ")" + inner + R"("}}]})";
  };
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> templates;  // name, the template it instantiates
    size_t copies;                                                // copies nested inside one another
    std::string error;
  };
  std::vector<std::pair<std::string, std::string>> endless;
  // Each template names the next, so nothing repeats. The run is made longer than the bound, so
  // the depth check stops it before a name is asked for that the library lacks.
  for (int i = 0; i <= static_cast<int>(kMaxTemplateNesting) + 5; ++i)
    endless.emplace_back("D" + std::to_string(i), "D" + std::to_string(i + 1));
  // The copies are those made before the refusal: "Slot" once, then A and B before the second A.
  // In the endless run D0 to D31 are built, which is 32, and D32 is turned away.
  const Case cases[] = {
      {"itself", {{"Slot", "Slot"}}, 1, "template 'Slot' contains itself: 'Slot' > 'Slot'"},
      {"through another", {{"A", "B"}, {"B", "A"}}, 2, "template 'A' contains itself: 'A' > 'B' > 'A'"},
      {"endless", endless, kMaxTemplateNesting, "template 'D32': nested deeper than 32 templates: 'D0' > 'D1' > "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    TemplateLibrary library;
    for (const auto& [name, inner] : c.templates) library.add(Template::parse(name, nesting(name, inner)));
    // The prefab fields hold names, and this is how they are looked up in the library while the
    // fields are read.
    library.installAsResolver();
    // The second round must give the same result as the first, which shows that a failure leaves
    // no names behind in the chain.
    for (int round = 0; round < 2; ++round) {
      LogCapture log;
      GameObject* copy = instantiate(*library.find(c.templates.front().first), nullptr, options);
      ASSERT_NE(copy, nullptr);
      size_t depth = 1;
      // Follows the first child downwards; each Nester puts its copy directly under its own
      // object, so the steps equal the nesting.
      for (GameObject* o = copy; o->childCount() > 0; o = o->child(0)) ++depth;
      EXPECT_EQ(depth, c.copies) << round;
      // A single line means the error ends at the innermost awake. The outer hooks finish
      // normally, which is why their copies stay.
      ASSERT_EQ(log.lines().size(), 1u) << round;
      EXPECT_THAT(log.lines()[0].text, HasSubstr("awake failed: " + c.error)) << round;
      EXPECT_EQ(log.lines()[0].level, LogLevel::Error);
      copy->destroy();
    }
    // The library goes out of scope with this pass, so the resolver installed from it is removed
    // before the next case installs another.
    assets().clear();
  }
}

// Positions count from the anchor point: the corner's is (400, 200), and (-10, -20) from there is
// (390, 180). The second child's anchors span the whole parent, so its size is added to that span:
// 400 - 20 = 380 and 200 + 0 = 200. With no position given its pivot lies at the middle, (200,
// 100), and a scale of two numbers leaves z at 1.
TEST_F(Templates, RectPlacesThePivotFromTheAnchorPoint) {
  GameObject* copy = make(R"({"name": "P", "rect": {"size": [400, 200], "pivot": [0, 0]}, "children": [
      {"name": "corner", "rect": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "pos": [-10, -20], "size": [50, 60]}},
      {"name": "fill", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "size": [-20, 0], "rotation": 90, "scale": [2, 3]}}]})");
  GameObject* corner = copy->find("corner");
  // The parent's pivot is its lower-left corner, so its upper-right corner is at (400, 200).
  EXPECT_EQ(corner->transform().localPosition, (Vec3{390, 180, 0}));
  EXPECT_EQ(corner->rectSize(), (Vec2{50, 60}));
  GameObject* fill = copy->find("fill");
  EXPECT_EQ(fill->rectSize(), (Vec2{380, 200}));
  EXPECT_EQ(fill->transform().localPosition, (Vec3{200, 100, 0}));
  EXPECT_NEAR(fill->transform().localRotation.eulerZ(), 90, 1e-3);
  EXPECT_EQ(fill->transform().localScale, (Vec3{2, 3, 1}));
}

TEST_F(Templates, MissingPictureIsAWarningAndLeavesTheFieldEmpty) {
  // Answers null for any name, as a resolver does when it doesn't know the asset. Unlike a missing
  // object reference, which throws, this leaves the tree usable.
  assets().setResolver<Sprite>([](const std::string&) { return SpritePtr(); });
  LogCapture log;
  GameObject* copy = make(R"({"name": "P", "components": [{"type": "Image", "fields": {"sprite": "icons/none"}}]})");
  EXPECT_EQ(copy->getComponent<Image>()->sprite, nullptr);
  EXPECT_TRUE(log.contains("object 'P': component 'Image': field 'sprite': asset 'icons/none' not found", LogLevel::Warning));
  assets().clear();
}

TEST_F(Templates, NamedAssetsResolveThroughTheInstalledResolver) {
  auto tex = std::make_shared<Texture>("leaf", 2, 2, std::vector<uint8_t>(16, 255));
  // The texture is captured by value, so the resolver shares its ownership.
  assets().setResolver<Sprite>([tex](const std::string& name) {
    return name == "plants/leaf" ? std::make_shared<Sprite>("plants/leaf", tex) : SpritePtr();
  });
  // The inner "type" is the Image's own field and unrelated to the component's "type"; its value
  // is an enum given by name. The material is written out in place, and this test installs no
  // resolver for materials.
  GameObject* copy = make(R"({"name": "P", "components": [{"type": "Image", "fields": {"sprite": "plants/leaf",
      "material": {"name": "burn", "floats": {"_dissolve": 0.25}}, "type": "Filled", "fillAmount": 0.5}}]})");
  auto* image = copy->getComponent<Image>();
  ASSERT_NE(image->sprite, nullptr);
  EXPECT_EQ(image->sprite->name(), "plants/leaf");
  ASSERT_NE(image->material, nullptr);
  EXPECT_EQ(image->material->name(), "burn");
  EXPECT_FLOAT_EQ(image->material->getFloat("_dissolve"), 0.25f);
  EXPECT_EQ(image->type, ImageType::Filled);
  assets().clear();
}

TEST_F(Templates, CloneCopiesCurrentValuesAndRemapsInnerReferences) {
  GameObject* outside = world.createObject("Outside");
  GameObject* source = make(kPanel);
  auto* root = source->getComponent<Probe>();
  root->count = 42;  // changed at run time: the clone takes the current value
  // This object is not part of the cloned tree, so the clone must keep pointing at it, whereas
  // pointers to "body" and the root have to move to the copies.
  root->items.push_back(outside);
  source->find("body/icon")->getComponent<Image>()->color = {0.1f, 0.2f, 0.3f, 0.4f};
  source->find("body")->setActive(false);
  int runtimeCalls = 0;
  root->onHit.addListener([&] { ++runtimeCalls; });
  // The source woke when it was made; its lines are dropped so that those of the clone stand
  // alone.
  g_journal.clear();

  GameObject* copy = cloneObject(*source, outside, options);
  ASSERT_NE(copy, source);
  EXPECT_EQ(copy->parent(), outside);
  auto* c = copy->getComponent<Probe>();
  EXPECT_EQ(c->count, 42);
  EXPECT_EQ(c->target, copy->find("body/icon"));
  EXPECT_EQ(c->image, copy->find("body/icon")->getComponent<Image>());
  EXPECT_EQ(c->peer.get(), copy->find("body")->getComponent<Probe>());
  EXPECT_THAT(c->items, ElementsAre(copy->find("body"), copy, outside));  // outside stays outside
  EXPECT_EQ(copy->find("body/icon")->getComponent<Image>()->color, (Color{0.1f, 0.2f, 0.3f, 0.4f}));
  EXPECT_FALSE(copy->find("body")->activeSelf());
  // Only the root wakes: "body" is inactive in the copy as in the source.
  EXPECT_THAT(g_journal, ElementsAre("root.awake", "root.enable"));

  // Template-bound calls are copied and remapped; listeners added in code are not.
  c->onHit.invoke();
  EXPECT_EQ(runtimeCalls, 0);
  // The copied "body" is inactive and its Probe has never woken, yet the bound call reaches it:
  // calls by name don't depend on the object being active.
  EXPECT_EQ(copy->find("body")->getComponent<Probe>()->lastText, "hello");
  EXPECT_EQ(source->find("body")->getComponent<Probe>()->lastText, "");
}

class Unregistered : public Component {};

TEST_F(Templates, CloneRefusesUnregisteredComponents) {
  GameObject* source = world.createObject("S");
  source->createChild("c")->addComponent<Unregistered>();
  // Written as try and catch, not EXPECT_THROW, because the message matters: it has to name the
  // child that holds the unregistered component, by its path from the source's root.
  try {
    cloneObject(*source, nullptr, options);
    FAIL() << "cloned";
  } catch (const TemplateError& e) {
    EXPECT_THAT(e.what(), HasSubstr("object 'S/c'"));
  }
}

// Goes through text on purpose: what capture leaves out of the JSON cannot be restored by the
// parse that follows. References must therefore be written as paths, since pointers would not
// survive.
TEST_F(Templates, CaptureWritesALiveTreeThatInstantiatesTheSame) {
  GameObject* source = make(kPanel);
  source->getComponent<Probe>()->count = 9;
  source->find("body")->transform().localPosition = {5, 6, 0};
  // The registry is needed to turn the live components back into the type names that the JSON
  // uses.
  auto captured = Template::capture(*source, "Again", &registry);
  auto reparsed = Template::parse("Again", captured->toJson().dump());
  GameObject* copy = instantiate(*reparsed, nullptr, options);
  auto* c = copy->getComponent<Probe>();
  EXPECT_EQ(c->count, 9);
  EXPECT_FLOAT_EQ(c->speed, 0.5f);
  EXPECT_EQ(c->target, copy->find("body/icon"));
  EXPECT_EQ(c->peer.get(), copy->find("body")->getComponent<Probe>());
  EXPECT_EQ(copy->find("body")->transform().localPosition, (Vec3{5, 6, 0}));
  // Exact comparison works because 0.5 has an exact binary form both as a float and as a double.
  EXPECT_EQ(captured->toJson()["components"][0]["fields"]["speed"], 0.5);
}

// A name the component doesn't have is an ordinary false, while a known method given the wrong
// kind of argument throws. The checks after the throw show that the refused call changed nothing.
TEST_F(Templates, NamedMethodsTakeTheirArgumentOrReportAMismatch) {
  GameObject* o = world.createObject("o");
  auto* probe = o->addComponent<Probe>();
  EXPECT_TRUE(registry.invoke(*probe, "Bump"));
  EXPECT_TRUE(registry.invoke(*probe, "Say", std::string("hi")));
  EXPECT_FALSE(registry.invoke(*probe, "Nothing"));
  EXPECT_THROW(registry.invoke(*probe, "Say", 3), MethodArgError);
  EXPECT_EQ(probe->calls, 1);
  EXPECT_EQ(probe->lastText, "hi");
  o->addComponent<SpecialProbe>();
  // Returns how many components took the call. The object now has a Probe and a SpecialProbe,
  // which inherits "Bump" through its base's reflect, so the count is 2.
  EXPECT_EQ(registry.invokeOnObject(*o, "Bump"), 2);
}

// Names and types pair one to one. Adding the same pair again is accepted, so registration may run
// twice; a second type for a name or a second name for a type throws.
TEST_F(Templates, RegistryRefusesANameTakenByAnotherType) {
  EXPECT_NO_THROW(registry.add<Probe>("Probe"));
  EXPECT_THROW(registry.add<SpecialProbe>("Probe"), std::logic_error);
  EXPECT_THROW(registry.add<Probe>("ProbeAgain"), std::logic_error);
}

TEST_F(Templates, LibraryLoadsAFolderAndReportsBadFiles) {
  auto memory = std::make_shared<test::MemoryFileSystem>();
  // Puts the in-memory file system behind fs() while this object lives, so the test touches no
  // real disk.
  ScopedFileSystem scoped(memory);
  ASSERT_TRUE(fs().createDirectories("/content/ui/sub").ok());
  ASSERT_TRUE(fs().writeAll("/content/ui/Tips.prefab", R"({"name": "Tips"})").ok());
  ASSERT_TRUE(fs().writeAll("/content/ui/sub/propItem.prefab", R"({"name": "propItem", "active": false})").ok());
  ASSERT_TRUE(fs().writeAll("/content/ui/Broken.prefab", R"({"name": )").ok());
  ASSERT_TRUE(fs().writeAll("/content/ui/notes.txt", "not a template").ok());

  TemplateLibrary library;
  // Loading carries on past the bad file: the status reports it, and the two good templates are
  // still there. Subfolders are searched, and the .txt file is neither loaded nor reported.
  Status status = library.loadFolder("/content/ui");
  EXPECT_FALSE(status.ok());
  EXPECT_THAT(status.error(), HasSubstr("Broken.prefab"));
  EXPECT_THAT(library.names(), ElementsAre("Tips", "propItem"));
  EXPECT_FALSE(library.find("propItem")->active());

  // Template fields resolve through the library once installed.
  library.installAsResolver();
  struct Holder : Component {
    TemplatePtr prefab;
    void reflect(Reflector& r) { r.field("prefab", prefab); }
  };
  registry.add<Holder>("Holder");
  GameObject* copy = make(R"({"name": "P", "components": [{"type": "Holder", "fields": {"prefab": "propItem"}}]})");
  // The same pointer, not an equal copy: the field shares the template that the library holds.
  EXPECT_EQ(copy->getComponent<Holder>()->prefab, library.find("propItem"));
  assets().clear();
}

}  // namespace
}  // namespace enginetest
