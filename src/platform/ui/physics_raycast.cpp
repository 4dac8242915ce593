/*
 * Keeps one process-wide query that answers what blocks pointer rays.
 */
#include "platform/ui/physics_raycast.h"

namespace platform::ui {

namespace {
std::shared_ptr<const BlockingObjectQuery>& Current() {
  static std::shared_ptr<const BlockingObjectQuery> q = std::make_shared<BlockingObjectQuery>();
  return q;
}
}  // namespace

// Do not hold the reference across SetBlockingQuery, which may destroy the query it refers to.
const BlockingObjectQuery& Physics::blocking() { return *Current(); }

void Physics::SetBlockingQuery(std::shared_ptr<const BlockingObjectQuery> query) {
  Current() = query ? std::move(query) : std::make_shared<BlockingObjectQuery>();
}

}  // namespace platform::ui
