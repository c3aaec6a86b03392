# Peak memory: the rise in a fresh process's resident high-water mark while
# it makes an 8192 x 8192 grid of eight octaves, against the size of the
# result.
source("bench/common.R")

peak <- in_fresh_r('
  suppressPackageStartupMessages(library(nimbrel2))
  hwm <- function() {
    s <- readLines("/proc/self/status")
    as.numeric(gsub("[^0-9]", "", grep("^VmHWM", s, value = TRUE))) * 1024
  }
  invisible(noise_grid(c(2, 2)))
  before <- hwm()
  t <- system.time(m <- fractal_grid(c(8192, 8192), octaves = 8))[["elapsed"]]
  cat(hwm() - before, as.numeric(object.size(m)), t, noise_threads(), "\\n")')
save_result(data.frame(rise_bytes = peak[1], result_bytes = peak[2], seconds = peak[3],
  threads = peak[4]), "memory")
