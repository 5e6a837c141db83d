/*
 * Ties each component type to the string that templates give as "type", so changing a string here
 * stops existing templates from finding that component.
 */
#include "engine/anim/register.h"

#include "engine/anim/animation.h"
#include "engine/anim/animator.h"
#include "engine/anim/audio.h"
#include "engine/anim/effects.h"
#include "engine/ui/registry.h"

namespace engine {

void registerAnimComponents(ComponentRegistry& registry) {
  registry.add<Animator>("Animator");
  registry.add<Animation>("Animation");
  registry.add<SkeletonAnimation>("SkeletonAnimation");
  registry.add<ParticleSystem>("ParticleSystem");
  registry.add<AudioSource>("AudioSource");
}

}  // namespace engine
