#pragma once

// The lines zorvik-check prints for a finding.

#include "checkoptions.h"
#include "inputtext.h"
#include "textcheck.h"

#include <QByteArray>
#include <QString>

namespace zorvik::check {

// FILE:LINE:COLUMN: CAPTION: WORD -> SUGGESTION, ... (" -> ..." only with suggestions).
QByteArray defaultLine(const QString &file, const TextPlace &place, const Finding &f);
// WORD
QByteArray listLine(const Finding &f);
// {"file":...,"line":...,"column":...,"offset":...,"length":...,"code":...,
//  "caption":...,"word":...,"suggestions":[...]}
QByteArray jsonLine(const QString &file, const TextPlace &place, const Finding &f);

// A JSON string literal, quotes included.
void appendJsonString(QByteArray &out, const QString &s);

} // namespace zorvik::check
