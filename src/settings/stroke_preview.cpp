/*
 * Builds one animation frame of a letter's stroke preview. The time is wrapped into a looping
 * round and turned into drawing progress. The stroke is resampled, scaled uniformly to fit the
 * area minus the margin, centred, and flipped to y down. The pen index marks how far the stroke is
 * drawn.
 */
#include "settings/stroke_preview.h"

#include <algorithm>
#include <cmath>

#include "recognition/recognizer.h"
#include "settings/settings_texts.h"

namespace vt {

std::string StrokePreview::caption() const {
  return letter + std::string(learned ? texts::kPreviewLearned : texts::kPreviewBuiltIn);
}

PreviewFrame StrokePreview::frame(Size area, double now) const {
  // fmod keeps the sign of now, so a negative time is shifted into 0 ... kLoopSeconds by the next
  // line.
  double phase = std::fmod(now, preview::kLoopSeconds);
  if (phase < 0) phase += preview::kLoopSeconds;
  // After kDrawInSeconds, progress stays 1 and the whole stroke shows for the rest of the round.
  double progress = std::min(1.0, phase / preview::kDrawInSeconds);
  if (!(progress >= 0)) progress = 0;  // a clock that reads no number

  Stroke resampled = Recognizer::resample(points, preview::kPoints);
  PreviewFrame out;
  if (resampled.size() < 2) return out;

  auto [minX, maxX] = std::minmax_element(resampled.begin(), resampled.end(),
                                          [](Point a, Point b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(resampled.begin(), resampled.end(),
                                          [](Point a, Point b) { return a.y < b.y; });
  // The larger side sets one scale, so the letter keeps its proportions; kMinExtent avoids
  // dividing by zero for a one-spot stroke.
  double extent = std::max({maxX->x - minX->x, maxY->y - minY->y, preview::kMinExtent});
  double scale = (std::min(area.width, area.height) - preview::kMargin) / extent;
  Point centre{(minX->x + maxX->x) / 2, (minY->y + maxY->y) / 2};

  out.points.reserve(resampled.size());
  for (Point p : resampled)
    out.points.push_back(
        {area.width / 2 + (p.x - centre.x) * scale, area.height / 2 - (p.y - centre.y) * scale});
  auto last = static_cast<double>(out.points.size() - 1);
  // With 80 points, progress 0.5 gives floor(0.5 · 79) = 39; the pen is at least 1, so the first
  // segment shows from the start.
  out.pen = std::max<std::size_t>(1, static_cast<std::size_t>(std::floor(progress * last)));
  return out;
}

}  // namespace vt
