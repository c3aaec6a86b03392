# Call latency: a 1 x 1 grid in every variant and dimension count, which
# seeds and frees the tables of a field of its own per call; the grid
# routine alone; and opening and closing a space.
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
  m <- bench::mark(
    noise_grid_fast = noise_grid(size, type = "fast"),
    noise_grid_smooth = noise_grid(size, type = "smooth"),
    routine_fast = .Call(sample_grid, NULL, record("fast"), layout, "value", NULL),
    routine_smooth = .Call(sample_grid, NULL, record("smooth"), layout, "value", NULL),
    check = FALSE, min_iterations = 2000, filter_gc = FALSE)
  cbind(dim = d, summarise_mark(m))
}))
spaces <- bench::mark(
  noise_space_fast = close(noise_space("fast")),
  noise_space_smooth = close(noise_space("smooth")),
  check = FALSE, min_iterations = 2000, filter_gc = FALSE)
save_result(list(grid = grid, spaces = summarise_mark(spaces)), "latency")
