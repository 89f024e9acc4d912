#pragma once
// The display objects that only draw their character: a shape, a morph shape at the instance's
// ratio, and a bitmap placed directly. A PlaceObject move that names another character of the
// same kind swaps the definition and keeps the instance.

#include "flash/display/characters.h"
#include "flash/display/display_object.h"

#include <memory>

namespace flash::display {

class ShapeObject final : public DisplayObject {
public:
    ShapeObject(Stage&, std::shared_ptr<ShapeDefinition const>);

    ShapeDefinition const& definition() const { return *m_definition; }
    void set_definition(std::shared_ptr<ShapeDefinition const>);

    Rect local_bounds() const override { return m_definition->bounds; }
    bool hit_test_local(double x, double y, HitVisibility) const override;

private:
    std::shared_ptr<ShapeDefinition const> m_definition;
};

class MorphObject final : public DisplayObject {
public:
    MorphObject(Stage&, std::shared_ptr<MorphDefinition const>);

    MorphDefinition const& definition() const { return *m_definition; }
    void set_definition(std::shared_ptr<MorphDefinition const>);

    // The start and end bounds, interpolated by the ratio.
    Rect local_bounds() const override;
    bool hit_test_local(double x, double y, HitVisibility) const override;

private:
    std::shared_ptr<MorphDefinition const> m_definition;
};

class BitmapObject final : public DisplayObject {
public:
    BitmapObject(Stage&, std::shared_ptr<BitmapDefinition const>);

    BitmapDefinition const& definition() const { return *m_definition; }
    void set_definition(std::shared_ptr<BitmapDefinition const>);

    // One bitmap pixel is 20 twips; the bitmap's box hits.
    Rect local_bounds() const override;
    bool hit_test_local(double x, double y, HitVisibility) const override;

private:
    std::shared_ptr<BitmapDefinition const> m_definition;
};

}
