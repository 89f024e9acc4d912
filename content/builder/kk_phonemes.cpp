/*
 * Converts a KK transcription into espeak-ng phoneme text by greedy matching against a table of
 * symbols. sound_at returns the first table entry that starts the remaining text, so the table's
 * order decides between overlapping symbols, and r-coloured vowels look one sound ahead.
 * kk_to_phonemes walks the string, holds each stress mark until the next vowel, and adds a primary
 * stress before the first vowel when none was written.
 */
#include "content/builder/kk_phonemes.h"

#include "content/builder/lesson_source.h"

#include <array>

namespace content {

namespace {

struct Sound {
    std::string_view kk;
    std::string_view phonemes;
    bool vowel;
    // Only entries marked r-coloured get the look-ahead in sound_at.
    bool r_coloured;   // ends in r: only when no vowel follows, else the r begins the next syllable
};

// Longest symbols first, so that "tʃ" wins over "t" and "ɑr" over "ɑ".
constexpr std::array sounds {
    Sound { "tʃ", "tS", false, false }, Sound { "dʒ", "dZ", false, false }, Sound { "hw", "hw", false, false },
    Sound { "aɪ", "aI", true, false }, Sound { "au", "aU", true, false }, Sound { "ɔɪ", "OI", true, false },
    Sound { "ɑr", "A@", true, true }, Sound { "ɔr", "O@", true, true }, Sound { "ɪr", "i@3", true, true },
    Sound { "ɛr", "e@", true, true }, Sound { "ʊr", "U@", true, true },
    Sound { "l\u0329", "@L", true, false }, Sound { "n\u0329", "@n", true, false },
    Sound { "i", "i:", true, false }, Sound { "ɪ", "I", true, false }, Sound { "e", "eI", true, false },
    Sound { "ɛ", "E", true, false }, Sound { "æ", "a", true, false }, Sound { "ɑ", "A:", true, false },
    Sound { "ɔ", "O:", true, false }, Sound { "o", "oU", true, false }, Sound { "ʊ", "U", true, false },
    Sound { "u", "u:", true, false }, Sound { "ʌ", "V", true, false }, Sound { "ə", "@", true, false },
    Sound { "ɚ", "3", true, false }, Sound { "ɝ", "3:", true, false },
    Sound { "p", "p", false, false }, Sound { "b", "b", false, false }, Sound { "t", "t", false, false },
    Sound { "d", "d", false, false }, Sound { "k", "k", false, false }, Sound { "g", "g", false, false },
    Sound { "f", "f", false, false }, Sound { "v", "v", false, false }, Sound { "θ", "T", false, false },
    Sound { "ð", "D", false, false }, Sound { "s", "s", false, false }, Sound { "z", "z", false, false },
    Sound { "ʃ", "S", false, false }, Sound { "ʒ", "Z", false, false }, Sound { "h", "h", false, false },
    Sound { "m", "m", false, false }, Sound { "n", "n", false, false }, Sound { "ŋ", "N", false, false },
    Sound { "l", "l", false, false }, Sound { "r", "r", false, false }, Sound { "j", "j", false, false },
    Sound { "w", "w", false, false },
};

Sound const* sound_at(std::string_view rest)
{
    for (Sound const& sound : sounds) {
        if (!rest.starts_with(sound.kk))
            continue;
        if (sound.r_coloured) {
            // A vowel after an r-coloured match rejects it, and the plain vowel later in the table
            // matches instead: in "ɑrɪ", "ɑr" is followed by "ɪ", so the result is "ɑ", then "r",
            // then "ɪ".
            Sound const* next = sound_at(rest.substr(sound.kk.size()));
            if (next && next->vowel)
                continue;
        }
        return &sound;
    }
    // Null means no entry starts the text; the caller turns that into a SourceError.
    return nullptr;
}

}

std::string kk_to_phonemes(std::string_view kk)
{
    std::string result;
    std::string_view pending_stress;
    bool stressed = false;
    bool any_vowel = false;
    std::size_t first_vowel = 0;
    for (std::string_view rest = kk; !rest.empty();) {
        if (rest.starts_with("ˈ") || rest.starts_with("ˌ")) {
            // A primary mark becomes "'" and a secondary mark becomes ","; a later mark before the
            // same vowel replaces an earlier one.
            pending_stress = rest.starts_with("ˈ") ? "'" : ",";
            stressed = true;
            // Both marks are two bytes in UTF-8, so removing the length of one skips either.
            rest.remove_prefix(std::string_view("ˈ").size());
            continue;
        }
        Sound const* sound = sound_at(rest);
        if (!sound)
            throw SourceError("'" + std::string(kk) + "' holds a symbol that is not KK: '" + std::string(rest) + "'");
        if (sound->vowel) {
            // Records the byte offset in result before the first vowel's phonemes, so an inserted
            // stress lands right before them.
            if (!any_vowel)
                first_vowel = result.size();
            any_vowel = true;
            // espeak-ng gives the stress to the vowel after the mark: put it right there.
            result += pending_stress;
            pending_stress = {};
        }
        result += sound->phonemes;
        rest.remove_prefix(sound->kk.size());
    }
    // For example "kæt" has no mark and becomes "k'at"; a word without vowels is left without
    // stress.
    if (!stressed && any_vowel)
        result.insert(first_vowel, "'");
    return result;
}

}
