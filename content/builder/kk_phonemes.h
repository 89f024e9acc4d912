#pragma once
// KK transcriptions as espeak-ng phoneme input, so that every word is voiced exactly as the
// lesson writes it.

#include <string>
#include <string_view>

namespace content {

// "ˈtaɪgɚ" → "t'aIg3". A word without a stress mark gets one on its first vowel, so that a
// word said alone is said in full. Throws SourceError for a symbol outside the KK set.
std::string kk_to_phonemes(std::string_view kk);

}
