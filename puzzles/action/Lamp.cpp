/*
 * Passes on one GetGhostFire per trigger entry; repeats are not filtered here.
 */
#include "puzzles/action/Lamp.h"

#include "core/EventCenter.h"

void Lamp::onTriggerEnter2D(engine::Collider2D&) { EventCenter::Emit(CustomType::GetGhostFire); }
