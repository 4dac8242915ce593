#pragma once
// A component placed on scene objects that hosts one script object of the class its stored
// record names, and passes the engine's callbacks on to it.

#include <memory>

#include "platform/engine/object.h"
#include "scripthost/hot_fix_abs_class.h"

namespace orlimet {

class BaseBehaviour : public platform::engine::Component {
 public:
  // Stored with the scene: names the script class and carries the references and values.
  std::shared_ptr<HotFixedObject> gameObjectList;

  // The hosted script object, made on first read when there is none yet.
  const std::shared_ptr<HotFixAbsClass>& HotFixClass();
  // Makes the hosted object when there is none yet.
  void Init();
  // The script domain is going: forwards OnDestory one last time and lets the hosted object
  // go, so the host forwards nothing more.
  void ShutDownScript(bool forwardDestroy = true);

  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<HotFixAbsClass> hotFixClass;
};

}  // namespace orlimet
