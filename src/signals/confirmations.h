#pragma once

// The audible confirmations of a clipboard change and of a correct text, chosen by the
// settings: a wave file, or a speaker tone with SpeakerOnly on; an empty file name
// gives no signal at all, not even a tone.
//
//   signal      switch            wave file        tone
//   clipboard   SoundOnClipboard  ClipboardSound   3000 Hz, 10 ms
//   word OK     SoundOnWordOk     WordOkSound      2000 Hz, 10 ms
//   text OK     SoundOnTextOk     TextOkSound      1000 Hz, 10 ms

#include "settings/settings.h"

namespace zorvik {

// Called when a new clipboard text has been put into the editor, before its check.
void ConfirmClipboardChange(const TSettings &settings);

// Called at the end of a check run that reported no misspelling. `wordCount` is the
// text's word class: 1 for one word (the word-OK signal), 2 for more (the text-OK
// signal; NoShrink makes every text 2). With ConfirmWithDialog on, a box "Zorvik info
// ..." then says that the text had no errors, whatever the sounds; the call returns
// when the box is closed.
void ConfirmTextCorrect(const TSettings &settings, int wordCount);

// The box's title and text.
inline constexpr auto TextCorrectTitle = u"Zorvik info ...";
inline constexpr auto TextCorrectMessage = u"Sprawdzony tekst nie zawierał błędów.";

} // namespace zorvik
