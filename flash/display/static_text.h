#pragma once
// StaticText: a DefineText instance. Its runs draw as embedded glyphs, or as device text (one
// character per glyph position) when the run's font has no outlines.

#include "flash/display/characters.h"
#include "flash/display/display_object.h"

#include <memory>

namespace flash::display {

class StaticText final : public DisplayObject {
public:
    StaticText(Stage&, std::shared_ptr<StaticTextDefinition const>);

    StaticTextDefinition const& definition() const { return *m_definition; }
    void set_definition(std::shared_ptr<StaticTextDefinition const>);

    Rect local_bounds() const override { return m_definition->bounds; }
    // Text hits by its bounds, as the historic player tested it.
    bool hit_test_local(double x, double y, HitVisibility) const override;

private:
    std::shared_ptr<StaticTextDefinition const> m_definition;
};

}
