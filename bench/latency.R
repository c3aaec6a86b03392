# Call latency and memory: a 1 x 1 grid in every variant and dimension,
# which builds and frees a whole environment per call; opening plus closing
# a space; and the bytes each call allocates.
source("bench/common.R")

one <- list(`2` = c(1L, 1L), `3` = c(1L, 1L, 1L), `4` = c(1L, 1L, 1L, 1L))
results <- bench::press(
  dim = 2:4,
  {
    size <- one[[as.character(dim)]]
    rf <- routine(sprintf("noise%dd_", dim))
    rs <- routine(sprintf("noise%ddS_", dim))
    args <- c(as.list(size), 1)
    exprs <- alist(
      routine_fast = do.call(.Call, c(list(rf), args)),
      routine_smooth = do.call(.Call, c(list(rs), args)),
      noise_grid_fast = noise_grid(size, type = "fast"),
      noise_grid_smooth = noise_grid(size, type = "smooth")
    )
    bench::mark(exprs = exprs, check = FALSE, min_iterations = 500, filter_gc = FALSE)
  }
)
grid <- cbind(dim = results$dim, summarise_mark(results))

space_ <- routine("simplex_space_")
close_ <- routine("simplex_sample_close")
spaces <- bench::mark(
  routine_fast = .Call(close_, .Call(space_, "F", 2L)),
  routine_smooth = .Call(close_, .Call(space_, "S", 2L)),
  noise_space_fast = close(noise_space("fast")),
  noise_space_smooth = close(noise_space("smooth")),
  check = FALSE, min_iterations = 500, filter_gc = FALSE
)
save_result(list(grid = grid, spaces = summarise_mark(spaces)), "latency")
