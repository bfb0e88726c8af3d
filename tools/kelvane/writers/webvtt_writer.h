// WebVTT: the "WEBVTT" header, then numbered cues whose settings place them
// where the page showed them. Rows in the upper half are placed by their top
// edge (line:N%), rows in the lower half by their bottom edge
// (line:N%,end), so that a taller rendering grows away from the screen's
// edge; align: follows the rows, with position: at their left or right edge
// when they are not centred, and at their middle when centred rows stand
// off the middle of the page. A line's colour is a WebVTT colour class.
#pragma once

#include "writers/cue_writer.h"

namespace kelvane::cli {

class WebVttWriter : public CueWriter {
public:
    std::string Extension() const override { return "vtt"; }
    std::string Header() const override { return "WEBVTT\n\n"; }
    std::string Block(int number, const TextCue& cue) const override;
};

}  // namespace kelvane::cli
