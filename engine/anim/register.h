#pragma once
// Registers the animation and audio components under their template names: "Animator",
// "Animation", "SkeletonAnimation", "ParticleSystem", "AudioSource". The app calls it once on the
// global registry at start-up (tests on theirs).
namespace engine {
class ComponentRegistry;
void registerAnimComponents(ComponentRegistry& registry);
}  // namespace engine
