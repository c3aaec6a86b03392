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
