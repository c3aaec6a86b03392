test_that("tiles made in separate processes join into the field made in one call", {
  dim <- c(60, 44)
  whole <- noise_grid(dim, frequency = 5, type = "smooth", seed = 21)
  axes <- grid_coordinates(dim, frequency = 5)
  rows <- split(seq_len(dim[1]), rep(1:2, each = 30))
  cols <- split(seq_len(dim[2]), rep(1:3, c(15, 15, 14)))
  jobs <- expand.grid(i = seq_along(rows), j = seq_along(cols))
  make_tile <- function(k) {
    space <- noise_space("smooth", seed = 21)
    on.exit(close(space))
    r <- rows[[jobs$i[k]]]
    c <- cols[[jobs$j[k]]]
    matrix(noise_sample(space, expand.grid(x = axes$x[r], y = axes$y[c])), length(r))
  }
  tiles <- if (.Platform$OS.type == "unix") {
    parallel::mclapply(seq_len(nrow(jobs)), make_tile, mc.cores = 2)
  } else {
    lapply(seq_len(nrow(jobs)), make_tile)
  }
  field <- matrix(NA_real_, dim[1], dim[2])
  for (k in seq_len(nrow(jobs))) field[rows[[jobs$i[k]]], cols[[jobs$j[k]]]] <- tiles[[k]]
  expect_identical(field, whole)
})
