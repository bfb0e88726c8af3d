#include "progress_bar.h"

#include <string>

namespace kelvane::cli {

namespace {

constexpr int kBarWidth = 40;

}  // namespace

void ProgressBar::Update(int32_t perMille, size_t pages)
{
    if (!enabled_)
        return;
    perMille = perMille < 0 ? 0 : perMille > 1000 ? 1000 : perMille;
    if (drawn_ && perMille == lastPerMille_ && pages == lastPages_)
        return;
    lastPerMille_ = perMille;
    lastPages_ = pages;
    drawn_ = true;
    int filled = perMille * kBarWidth / 1000;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kBarWidth - filled), '.');
    std::fprintf(out_, "\r[%s] %3d.%d%%  %zu %s", bar.c_str(), perMille / 10, perMille % 10,
                 pages, pages == 1 ? "page " : "pages");
    std::fflush(out_);
}

void ProgressBar::Finish()
{
    if (enabled_ && drawn_)
        std::fputc('\n', out_);
    drawn_ = false;
}

}  // namespace kelvane::cli
