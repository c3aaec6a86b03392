# Shared by the benchmark scripts: the packages, where the figures go, and
# how they are stored for bench/report.R.
suppressPackageStartupMessages({
  library(nimbrel2)
  library(ambient)
})

# The folder the results go to, given by tools/bench.sh.
out_dir <- commandArgs(trailingOnly = TRUE)[1]
if (is.na(out_dir)) out_dir <- tempdir()

routine <- function(name) get(paste0("_nimbrel2_", name), asNamespace("nimbrel2"))

# The kernels this processor runs, from the slowest.
available_kernels <- function() {
  before <- noise_simd()
  on.exit(noise_simd(before))
  unique(vapply(c("scalar", "avx2", "avx512"), function(k) noise_simd(k), ""))
}

# bench::mark() over the named expressions, reduced to the columns reported.
summarise_mark <- function(m) {
  data.frame(
    expression = as.character(m$expression),
    min_s = as.numeric(m$min),
    median_s = as.numeric(m$median),
    mem_alloc = as.numeric(m$mem_alloc),
    n_itr = m$n_itr,
    stringsAsFactors = FALSE
  )
}

# Times the named functions (of no arguments) two ways, side by side.
# bench::mark()'s median repeats each call many times, which hides what a
# single call pays: its result's memory fresh from the system, a collection.
# So each function is also called alone, `fresh` times, the functions
# taking turns, each call after a gc() and timed by bench::system_time()
# (system.time() with a finer clock); fresh_s is the median of those.
# One call of each comes first, to warm up.
time_calls <- function(exprs, min_iterations = 5, fresh = 7) {
  calls <- lapply(names(exprs), function(e) call(e))
  names(calls) <- names(exprs)
  for (e in names(exprs)) exprs[[e]]()
  m <- bench::mark(exprs = calls, env = list2env(exprs), check = FALSE,
    min_iterations = min_iterations, filter_gc = FALSE)
  res <- summarise_mark(m)
  times <- matrix(NA_real_, fresh, length(exprs), dimnames = list(NULL, names(exprs)))
  for (r in seq_len(fresh)) {
    for (e in names(exprs)) {
      invisible(gc())
      times[r, e] <- as.numeric(bench::system_time(exprs[[e]]())[["real"]])
    }
  }
  res$fresh_s <- apply(times, 2, median)[res$expression]
  res
}

save_result <- function(x, name) saveRDS(x, file.path(out_dir, paste0(name, ".rds")))

# Runs R code in a fresh process and returns its last line of output, split
# into numbers: for figures, such as peak memory, that need a process of
# their own.
in_fresh_r <- function(code) {
  file <- tempfile(fileext = ".R")
  writeLines(code, file)
  out <- system2(file.path(R.home("bin"), "Rscript"), file, stdout = TRUE)
  as.numeric(strsplit(trimws(tail(out, 1)), " +")[[1]])
}
