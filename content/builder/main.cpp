// yinbiao-lessons: builds the default lesson movies from their sources.
//   yinbiao-lessons SOURCE_FOLDER OUTPUT_FOLDER [NAME...]
// Every NAME.lesson (all of them when no name is given) becomes OUTPUT_FOLDER/NAME.swf.

#include "content/builder/glyph_font.h"
#include "content/builder/lesson_movie.h"
#include "content/builder/lesson_source.h"
#include "content/builder/sound_bank.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_text(fs::path const& path)
{
    // Reads the file's bytes as they are, with no parsing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes beside the target and renames, so a build stopped midway leaves no half movie.
void write_file(fs::path const& path, std::vector<std::uint8_t> const& bytes)
{
    // `fs::rename` replaces any existing movie of the same name in one step.
    fs::path const partial = path.string() + ".partial";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw std::runtime_error("cannot write " + partial.string());
    }
    fs::rename(partial, path);
}

}

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: yinbiao-lessons SOURCE_FOLDER OUTPUT_FOLDER [NAME...]\n");
        return 2;
    }
    fs::path const sources = argv[1], output = argv[2];
    // Names come after the two folders. When none are given, every .lesson file in the source
    // folder is built, sorted by name.
    std::vector<std::string> names(argv + 3, argv + argc);
    try {
        if (names.empty()) {
            for (auto const& entry : fs::directory_iterator(sources))
                if (entry.path().extension() == ".lesson")
                    names.push_back(entry.path().stem().string());
            std::sort(names.begin(), names.end());
        }
        fs::create_directories(output);
        // The glyph source and sound bank are created once and shared by every lesson built in
        // this run.
        content::GlyphSource const glyphs(content::lesson_font_files());
        content::SoundBank sounds;
        for (auto const& name : names) {
            fs::path const source = sources / (name + ".lesson");
            auto const lesson = content::read_lesson(source);
            // The raw source, converted from UTF-8 to UTF-16, serves as the glyph text, so every
            // character written in the source is covered.
            auto const glyph_text = QString::fromStdString(read_text(source)).toStdU16String();
            auto const movie = content::lesson_movie(lesson, glyph_text, glyphs, sounds);
            write_file(output / (name + ".swf"), movie);
            // One is added to the count for the opening page that precedes the lesson's own pages.
            std::printf("%s.swf: %zu pages, %zu bytes\n", name.c_str(), lesson.pages.size() + 1, movie.size());
        }
    } catch (std::exception const& error) {
        // The first failure, such as a SourceError, stops the run with exit code 1. Movies already
        // written are kept. A usage error exits with 2 instead.
        std::fprintf(stderr, "yinbiao-lessons: %s\n", error.what());
        return 1;
    }
    return 0;
}
