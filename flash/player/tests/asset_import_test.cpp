// ImportAssets: characters another movie in the same folder exports, renumbered into the
// importing movie; and everything that is refused.

#include "flash/player/asset_import.h"
#include "test_movies.h"

#include <gtest/gtest.h>

namespace flash::player::test {
namespace {

// Exports "box": a sprite of a 20 × 20 shape filled with a 2 × 2 bitmap (green and blue
// columns, each pixel 10 × 10), under ids that the importing movie uses for itself.
swf::Bytes library_movie()
{
    swf::MovieBuilder movie({ .width = 50, .height = 50 });
    std::vector<Rgba> pixels { green, blue, green, blue };
    // Pixels are given row by row, so both rows read green then blue, which makes the green and
    // blue columns.
    auto bitmap = movie.define(swf::lossless_bitmap(2, 2, pixels));
    swf::ShapeBuilder shape;
    // Scale 10 makes each bitmap pixel 10 × 10, so the 2 × 2 bitmap exactly fills the 20 × 20
    // rectangle.
    shape.fill(swf::bitmap_fill(bitmap, 0, 0, 10, swf::FillKind::NonSmoothedClippedBitmap)).rectangle(0, 0, 20, 20);
    auto shape_id = movie.define_shape(shape);
    swf::SpriteBuilder sprite;
    sprite.place(1, shape_id);
    sprite.show_frame();
    auto sprite_id = movie.define_sprite(sprite);
    // Only the sprite is exported; the import must bring its shape and bitmap along with it.
    movie.export_asset(sprite_id, "box");
    movie.show_frame();
    return movie.write();
}

// A red square of its own at (0, 0) and the imported "box" (as id 40) at (30, 0).
swf::Bytes importing_movie(std::string const& url, std::string const& name = "box")
{
    swf::MovieBuilder movie({ .width = 60, .height = 20 });
    auto square = movie.define_shape(rectangle(0, 0, 20, 20, red));
    swf::ImportAssets imports;
    imports.url = url;
    // Id 40 belongs to the importing movie, so the library's own ids have to be renumbered around
    // it.
    imports.assets.push_back({ 40, name });
    movie.add(imports);
    movie.place(1, square);
    // Depth 2 at x 30, so a successful import covers x from 30 to 50.
    movie.place(2, 40, { .matrix = swf::translate_px(30, 0) });
    movie.show_frame();
    return movie.write();
}

class AssetImport : public testing::Test {
protected:
    static void SetUpTestSuite() { ensure_gui_app(); }
};

TEST_F(AssetImport, BringsTheExportedCharacterWithItsParts)
{
    TemporaryFolder folder;
    folder.write("library.swf", library_movie());
    Player player;
    player.load_file(folder.write("lesson.swf", importing_movie("library.swf")));
    ASSERT_EQ(player.state(), PlayerState::Playing) << player.failure_reason();
    auto image = render(player, 60, 20);
    // (35, 5) lands on sprite point (5, 5), bitmap column 0, which is green; (45, 15) lands on
    // (15, 15), column 1, which is blue.
    EXPECT_EQ(pixel(image, 5, 5), red);
    EXPECT_EQ(pixel(image, 35, 5), green);
    EXPECT_EQ(pixel(image, 45, 15), blue);
    EXPECT_TRUE(player.warnings().empty()) << player.warnings().front();
}

TEST_F(AssetImport, ReadsFromAFolderBelowTheMovie)
{
    TemporaryFolder folder;
    folder.write("shared/library.swf", library_movie());
    Player player;
    player.load_file(folder.write("lesson.swf", importing_movie("shared/library.swf")));
    // The subfolder path is accepted because it stays inside the movie's folder.
    EXPECT_EQ(pixel(render(player, 60, 20), 35, 5), green);
}

struct Refusal {
    std::string name;
    std::string url;
    std::string export_name;
    std::string warning;
};

class AssetImportRefusal : public AssetImport, public testing::WithParamInterface<Refusal> { };

TEST_P(AssetImportRefusal, LeavesTheCharacterOutWithAWarning)
{
    auto const& c = GetParam();
    TemporaryFolder folder;
    folder.write("library.swf", library_movie());
    // A second library sits beside the importer, so x.swf exists and the ball case fails on the
    // export name rather than on a missing file.
    folder.write("inner/x.swf", library_movie());
    Player player;
    // The importer sits in inner, so ../library.swf names a file that exists and is still refused.
    player.load_file(folder.write("inner/lesson.swf", importing_movie(c.url, c.export_name)));
    ASSERT_EQ(player.state(), PlayerState::Playing) << player.failure_reason();
    auto image = render(player, 60, 20);
    EXPECT_EQ(pixel(image, 5, 5), red);
    // White means nothing was drawn where the box would be.
    EXPECT_EQ(pixel(image, 35, 5), (Rgba { 255, 255, 255, 255 }));
    auto warnings = player.warnings();
    bool const warned = std::any_of(warnings.begin(), warnings.end(),
                                    [&](std::string const& warning) { return warning.find(c.warning) != std::string::npos; });
    // The test passes when any warning contains the expected text.
    EXPECT_TRUE(warned) << (warnings.empty() ? std::string("no warnings") : warnings.front());
}

INSTANTIATE_TEST_SUITE_P(Cases, AssetImportRefusal,
                         testing::Values(Refusal { "parent_folder", "../library.swf", "box", "only files beside the movie" },
                                         Refusal { "absolute", "/etc/library.swf", "box", "only files beside the movie" },
                                         Refusal { "network", "http://example.com/library.swf", "box", "only files beside the movie" },
                                         Refusal { "missing", "absent.swf", "box", "not found" },
                                         Refusal { "not_exported", "x.swf", "ball", "exports no \"ball\"" },
                                         Refusal { "itself", "lesson.swf", "box", "exports no \"box\"" }),
                         [](auto const& info) { return info.param.name; });

TEST_F(AssetImport, AMovieGivenAsBytesWithoutAFolderImportsNothing)
{
    Player player;
    // Bytes carry no folder, so the import cannot be resolved and a warning is left.
    player.load_bytes(importing_movie("library.swf"));
    EXPECT_EQ(player.state(), PlayerState::Playing);
    EXPECT_FALSE(player.warnings().empty());
}

TEST_F(AssetImport, MoviesThatImportEachOtherStop)
{
    TemporaryFolder folder;
    folder.write("a.swf", importing_movie("b.swf"));
    folder.write("b.swf", importing_movie("a.swf"));
    Player player;
    // a imports b, which imports a; the cycle ends with a warning, and the player still reaches
    // Playing.
    player.load_file(folder.path() / "a.swf");
    EXPECT_EQ(player.state(), PlayerState::Playing);
    EXPECT_FALSE(player.warnings().empty());
}

TEST(ImportPath, StaysInsideTheFolder)
{
    TemporaryFolder folder;
    // Expected paths are built from the canonical folder, since import_path returns resolved
    // paths.
    auto const base = std::filesystem::weakly_canonical(folder.path());
    EXPECT_EQ(import_path(folder.path(), "lib.swf"), base / "lib.swf");
    EXPECT_EQ(import_path(folder.path(), "./sub/lib.swf"), base / "sub" / "lib.swf");
    // An empty result means refused. Climbing out of the folder, absolute paths, file URLs, drive
    // paths, an empty name and an empty folder all give it.
    EXPECT_TRUE(import_path(folder.path(), "../lib.swf").empty());
    EXPECT_TRUE(import_path(folder.path(), "sub/../../lib.swf").empty());
    EXPECT_TRUE(import_path(folder.path(), "/lib.swf").empty());
    EXPECT_TRUE(import_path(folder.path(), "file:///lib.swf").empty());
    EXPECT_TRUE(import_path(folder.path(), "C:\\\\lib.swf").empty());
    EXPECT_TRUE(import_path(folder.path(), "").empty());
    EXPECT_TRUE(import_path({}, "lib.swf").empty());
    // A link inside the folder that points outside it is refused, so resolution follows symlinks
    // before the folder check.
    std::filesystem::create_directory_symlink("/tmp", folder.path() / "out");
    EXPECT_TRUE(import_path(folder.path(), "out/lib.swf").empty());
}

}
}
