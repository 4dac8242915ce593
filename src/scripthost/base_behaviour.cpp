#include "scripthost/base_behaviour.h"

#include "scripthost/method_manager.h"

namespace orlimet {

const std::shared_ptr<HotFixAbsClass>& BaseBehaviour::HotFixClass() {
  if (!hotFixClass) Init();
  return hotFixClass;
}

void BaseBehaviour::Init() {
  if (!gameObjectList || gameObjectList->hotFixedClassName.empty() || hotFixClass) return;
  auto manager = MethodManager::Singleton();
  auto domain = manager ? manager->AppDomain() : nullptr;
  if (!domain) return;
  auto created = domain->CreateInstance<HotFixAbsClass>(gameObjectList->hotFixedClassName);
  if (!created) return;
  hotFixClass = created;
  auto own = std::make_shared<HotFixedObject::HotFixedData>();
  own->objname = name();
  own->o = gameObject();
  own->compoent = platform::engine::HandleOf(static_cast<platform::engine::Component*>(this));
  std::vector<std::shared_ptr<HotFixedObject::HotFixedData>> datas{own};
  if (gameObjectList->datas) datas.insert(datas.end(), gameObjectList->datas->begin(), gameObjectList->datas->end());
  gameObjectList->datas = std::move(datas);
  created->Instantiate(gameObjectList);
  created->Awake();
}

void BaseBehaviour::ShutDownScript(bool forwardDestroy) {
  auto hosted = std::move(hotFixClass);
  hotFixClass.reset();
  if (hosted && forwardDestroy) hosted->OnDestory();
}

void BaseBehaviour::Awake() { Init(); }

// The engine keeps this component alive for the whole callback, and with it the hosted object
// (one let go from inside its own call stays until that call returns): the frame callbacks
// reach it without taking a reference of their own.
void BaseBehaviour::Start() {
  if (auto* c = hotFixClass.get()) c->Start();
}
void BaseBehaviour::Update() {
  if (auto* c = hotFixClass.get()) c->Update();
}
void BaseBehaviour::LateUpdate() {
  if (auto* c = hotFixClass.get()) c->LateUpdate();
}
void BaseBehaviour::FixedUpdate() {
  if (auto* c = hotFixClass.get()) c->FixedUpdate();
}
void BaseBehaviour::OnDestroy() {
  if (auto* c = hotFixClass.get()) c->OnDestory();
}

}  // namespace orlimet
