#pragma once
// Base of every story command: one object per "SI-Function" row, built by FunctionFactory when the
// chain reaches the row. CallFunc does the command's work and then runs the `next` row's command
// nested inside its own routine, so a chain is one stack of nested routines driven by AvgManager.
//
//   class FunctionDelay : public FunctionBase {
//    public:
//     explicit FunctionDelay(const FunctionData& row) : FunctionBase(row), delayTime(FunctionParams::Number(row.para2)) {}
//     engine::Routine CallFunc() override {
//       Busy(); PlayEffectSound1(); RecordKind();
//       co_await engine::wait::seconds(delayTime);
//       Done();
//       co_await HandOn();
//     }
//   };
//
// Failures: whatever a command's construction or steps throw ends the chain; the error travels up
// the nested routines as a ChainFailure naming the row it happened at, and the chain routine logs
// it and still applies the chain-end rules (AvgManager::CallFunc).
#include <memory>
#include <string>

#include "core/ContentError.h"
#include "core/records/FunctionData.h"
#include "engine/core/routine.h"
#include "story/FunctionStruct.h"
#include "story/FunctionType.h"

class AvgManager;
class GameScene;
namespace engine {
class GameObject;
}

// A chain ended by an error at row `rowId` (a cell that does not parse, a row run twice in one
// chain, a failed lookup inside a step).
class ChainFailure : public ContentError {
 public:
  ChainFailure(int rowId, const std::string& what) : ContentError(what), rowId_(rowId) {}
  int rowId() const { return rowId_; }

 private:
  int rowId_;
};

class FunctionBase {
 public:
  explicit FunctionBase(const FunctionData& functionData);
  virtual ~FunctionBase() = default;
  FunctionBase(const FunctionBase&) = delete;
  FunctionBase& operator=(const FunctionBase&) = delete;

  // The command's routine, not started. Each call makes a new routine; the command must outlive it.
  virtual engine::Routine CallFunc() = 0;

  // Play_EffectSound with audio1 / audio2 unless it is "".
  void PlayEffectSound1() const;
  void PlayEffectSound2() const;

  // CallFunc, with any failure inside it reported as a ChainFailure of this row (a failure of a
  // nested row keeps that row's id).
  engine::Routine Run();

  // The command of row `functionId` for the running chain: none for 0 and for a missing row (the
  // factory logs it). A row of a kind without a command ("未知的方法类型<kind>"), a row already run
  // in this chain (a cycle) and a row whose cells do not parse throw ChainFailure.
  static std::unique_ptr<FunctionBase> BuildRow(int functionId);
  // Runs a built command to its end (nothing for none); the command lives as long as the routine.
  static engine::Routine RunCommand(std::unique_ptr<FunctionBase> command);
  // BuildRow, then RunCommand.
  static engine::Routine RunRow(int functionId);

  FunctionData data;
  int index = 0;
  int type = 0;
  int next = 0;
  std::string audio1;
  std::string audio2;

 protected:
  // The standard steps every command shares.
  static AvgManager& Avg();
  static void Busy();        // bFunctionOver = false: scene item taps are refused meanwhile
  static void Done();        // bFunctionOver = true
  void RecordKind() const;   // fType = this command's kind
  engine::Routine HandOn() const { return RunRow(next); }

  // The show function of a scene component (an empty request for none), and handing a request to
  // the interpreter (it waits in the pending slot while the chain runs).
  static FunctionStruct ShowFunctionOf(GameScene* scene);
  static void Request(const FunctionStruct& request);
  // The loaded panel of a scene, or nullptr: for 0, for a scene that is not loaded and for an id
  // the "Scene" table does not hold (such a scene cannot be loaded either).
  static engine::GameObject* LoadedPanel(int sceneId);
  // Scene components of loaded panels (nullptr when the panel or the component is missing): any
  // GameScene, or by the "Scene" row's kind the puzzle (MiniGameBase) or the near scene (NearScene).
  static GameScene* SceneOf(int sceneId);
  static GameScene* NearSceneOf(int sceneId);
};
