# Call latency: a 1 x 1 grid in every variant and dimension count, which
# sets up a field of its own per call, beside ambient's 1 x 1
# noise_simplex(); with a seed; the grid routine alone; and opening and
# closing a space. By bench::mark() and by single fresh calls (see
# time_calls()).
source("bench/common.R")

# A large allocation first, as any session that makes grids has made: the
# allocator then keeps freed memory instead of returning it each time.
invisible(numeric(5e6))
invisible(gc())

one <- list(`2` = c(1L, 1L), `3` = c(1L, 1L, 1L), `4` = c(1L, 1L, 1L, 1L))
grid <- do.call(rbind, lapply(2:4, function(d) {
  size <- one[[as.character(d)]]
  layout <- list(tables = rep(list(0.5), d), axis_of = seq_len(d))
  record <- function(type) list(type = type, dimensions = d, seed = 123, continuous = FALSE)
  sample_grid <- routine("sample_grid_")
  exprs <- list(
    noise_grid_fast = function() noise_grid(size, type = "fast"),
    noise_grid_smooth = function() noise_grid(size, type = "smooth"),
    noise_grid_seed = function() noise_grid(size, type = "fast", seed = 1),
    routine_fast = function() .Call(sample_grid, NULL, record("fast"), layout, "value", NULL),
    routine_smooth = function() .Call(sample_grid, NULL, record("smooth"), layout, "value", NULL)
  )
  # ambient's simplex noise is 2D and 3D.
  if (d < 4) exprs$ambient_noise_simplex <- function() noise_simplex(size)
  cbind(dim = d, time_calls(exprs, min_iterations = 2000, fresh = 101))
}))
spaces <- bench::mark(
  noise_space_fast = close(noise_space("fast")),
  noise_space_smooth = close(noise_space("smooth")),
  check = FALSE, min_iterations = 2000, filter_gc = FALSE)
save_result(list(grid = grid, spaces = summarise_mark(spaces)), "latency")
