# Noise spaces dropped without closing: the peak resident memory of a loop
# that opens and drops 10,000 smooth spaces, with the collection of
# unclosed spaces switched off (as before it existed) and on, each in a
# fresh R process; and the time per space opened with it in place, against
# closing every space.
source("bench/common.R")

count <- 10000L
child <- function(mode) {
  v <- in_fresh_r(sprintf('
    suppressPackageStartupMessages(library(nimbrel2))
    hwm <- function() {
      s <- readLines("/proc/self/status")
      as.numeric(gsub("[^0-9]", "", grep("^VmHWM", s, value = TRUE))) * 1024
    }
    mode <- "%s"
    if (mode == "off") assign("threshold", Inf, envir = nimbrel2:::spaces)
    base <- hwm()
    t <- system.time(
      if (mode == "closed") {
        for (i in seq_len(%d)) close(noise_space("smooth"))
      } else {
        for (i in seq_len(%d)) noise_space("smooth")
      }
    )[["elapsed"]]
    cat(base, hwm(), t, open_space_count(), "\\n")', mode, count, count))
  data.frame(mode = mode, baseline_bytes = v[1], peak_bytes = v[2], seconds = v[3],
    open_at_end = v[4], stringsAsFactors = FALSE)
}

res <- do.call(rbind, lapply(c("off", "on", "closed"), child))
res$us_per_space <- res$seconds / count * 1e6
save_result(res, "spaces")
