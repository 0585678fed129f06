#pragma once

#include "console/console.h"
#include "console/legend.h"
#include "console/months.h"
#include "model/remarks.h"
#include "model/round.h"

namespace velk {

// The review's question (F1 records the round, F2 enters it again) and the record-another box's
// (F1 enters another, F2 stores them), each with F3 and Alt-Q.
extern const Legend kReviewLegend, kRecordAnotherLegend;

// The review of a round with its differential: its row, the formula, the remarks and the
// question.
void draw_review(Console& c, const MonthTable& months, const Round& round, const Remarks& remarks);

// The record-another-score box, below the review.
void draw_record_another(Console& c);

}  // namespace velk
