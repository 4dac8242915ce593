#include "foundation/type_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace type_registry_test {

using orlimet::InvalidCastError;
using orlimet::SimpleTypeName;
using orlimet::TypeRegistry;

struct Shape {
  virtual ~Shape() = default;
  virtual std::string Name() const = 0;
};
struct Named {
  virtual ~Named() = default;
};
// Two bases, so that the second one sits at an offset inside the object.
struct Circle : Named, Shape {
  std::string Name() const override { return "circle"; }
};
struct Plain {};

TEST(SimpleTypeNameTest, DropsNamespacesOutsideTemplateArguments) {
  struct Case {
    const char* full;
    const char* simple;
  };
  for (Case c : {Case{"ClientApp", "ClientApp"}, Case{"orlimet::Client::NativePlugins", "NativePlugins"},
                 Case{"a::Box<std::string, b::Item>", "Box<std::string, b::Item>"},
                 Case{"(anonymous namespace)::Hidden", "Hidden"}}) {
    EXPECT_EQ(SimpleTypeName(c.full), c.simple);
  }
  EXPECT_EQ(SimpleTypeName(typeid(Circle)), "Circle");
}

TEST(TypeRegistryTest, CreatesByNameAsAnyPublicBase) {
  TypeRegistry registry;
  registry.RegisterClass<Circle>("Shapes.Circle");
  auto shape = registry.Create<Shape>("Shapes.Circle");
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->Name(), "circle");
  EXPECT_NE(registry.Create<Named>("Shapes.Circle"), nullptr);
  EXPECT_EQ(registry.Create<Shape>("Shapes.Square"), nullptr);

  registry.RegisterClass<Plain>("Plain");
  EXPECT_THROW(registry.Create<Shape>("Plain"), InvalidCastError);
}

TEST(TypeRegistryTest, RecordsWhetherTheParameterlessConstructorIsPublic) {
  class Hidden {
   public:
    static std::shared_ptr<Hidden> Make() { return std::shared_ptr<Hidden>(new Hidden()); }

   private:
    Hidden() = default;
  };
  TypeRegistry registry;
  registry.RegisterClass<Hidden>("Hidden", &Hidden::Make);
  registry.RegisterClass<Circle>("Circle");
  EXPECT_FALSE(registry.FindClass("Hidden")->constructorIsPublic);
  EXPECT_TRUE(registry.FindClass("Circle")->constructorIsPublic);
  EXPECT_FALSE(registry.FindClass("Nothing").has_value());
}

TEST(TypeRegistryTest, StaticPropertiesAreReadByTheirTwoNames) {
  TypeRegistry registry;
  registry.RegisterStaticProperty("GameConfig", "methodName", [] { return std::optional<std::string>("Orlimet"); });
  EXPECT_EQ(registry.FindStaticProperty("GameConfig", "methodName")(), "Orlimet");
  EXPECT_FALSE(registry.FindStaticProperty("GameConfig", "version"));
  EXPECT_FALSE(registry.FindStaticProperty("Other", "methodName"));
}

}  // namespace type_registry_test
