/*
 * Joins a legend's runs, lead and key texts into a bottom border, padded or cut by fit to 80 cells
 * in all.
 */
#include "console/legend.h"

#include "console/frame.h"

namespace velk {

std::string legend_row(const Legend& legend) {
  std::string inner = run(legend.left);
  inner += legend.lead;
  for (const LegendKey& k : legend.keys) {
    inner += k.name;
    inner += k.action;
  }
  inner += run(legend.right);
  return std::string(1, box::kBottomLeft) + fit(inner, 78) + box::kBottomRight;
}

}  // namespace velk
