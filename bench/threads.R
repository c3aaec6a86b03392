# Thread scaling: 2048 x 2048 and 128 x 128 x 128 grids of fast and smooth
# noise and a six-octave fbm 2048 x 2048 grid, at 1 to 8 threads, the
# thread counts taking turns; by bench::mark() and by single fresh calls
# (see time_calls()). Then the two grids of the targets again at 1, 7 and
# 8 threads while another process keeps one core busy, as a browser or a
# second R session does on a user's machine: this script starts that
# process (an R loop) and stops it. Each call's CPU time, counted until
# 50 ms after it returns, shows what its threads spent waiting, during the
# call and, in the OpenMP runtime's pool, after it.
source("bench/common.R")

grids <- list(
  `fast 2048 x 2048` = function() noise_grid(c(2048L, 2048L), type = "fast", seed = 1),
  `smooth 2048 x 2048` = function() noise_grid(c(2048L, 2048L), type = "smooth", seed = 1),
  `fast 128 x 128 x 128` = function() noise_grid(c(128L, 128L, 128L), type = "fast", seed = 1),
  `smooth 128 x 128 x 128` = function() {
    noise_grid(c(128L, 128L, 128L), type = "smooth", seed = 1)
  },
  `fbm-6 2048 x 2048` = function() fractal_grid(c(2048L, 2048L), octaves = 6, seed = 1)
)
busy_grids <- c("fbm-6 2048 x 2048", "smooth 128 x 128 x 128")

# CPU seconds of this process (all its threads).
cpu_s <- function() sum(proc.time()[c("user.self", "sys.self")])

# time_calls() over the grid at each thread count, with the median CPU
# time of a fresh call and the 50 ms after it.
scaling <- function(grid, counts, load) {
  exprs <- lapply(counts, function(t) {
    function() {
      noise_threads(t)
      grids[[grid]]()
    }
  })
  names(exprs) <- counts
  r <- time_calls(exprs, min_iterations = 15, fresh = 15)
  cpu <- vapply(counts, function(t) {
    noise_threads(t)
    median(replicate(5, {
      invisible(gc())
      before <- cpu_s()
      grids[[grid]]()
      Sys.sleep(0.05)
      cpu_s() - before
    }))
  }, 0)
  data.frame(grid = grid, load = load, threads = as.numeric(r$expression),
    median_s = r$median_s, fresh_s = r$fresh_s, cpu_s = cpu[match(r$expression, counts)],
    stringsAsFactors = FALSE)
}

load_average <- function() as.numeric(strsplit(readLines("/proc/loadavg"), " ")[[1]][1])

before <- noise_threads()
idle_load <- load_average()
idle <- do.call(rbind, lapply(names(grids), scaling, counts = c(1, 2, 4, 7, 8), load = "idle"))

busy_core <- processx::process$new(file.path(R.home("bin"), "Rscript"), c("-e", "repeat {}"))
Sys.sleep(1)
busy <- tryCatch(
  do.call(rbind, lapply(busy_grids, scaling, counts = c(1, 7, 8), load = "one core busy")),
  finally = busy_core$kill())
noise_threads(before)

res <- rbind(idle, busy)
attr(res, "load") <- c(idle = idle_load, end = load_average())
save_result(res, "threads")
print(res)
