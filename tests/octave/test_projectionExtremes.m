function test_projectionExtremes()
  % At the ends of the double range each projection returns a point of the
  % ball without NaN: partial sums past the largest double, squared weights
  % outside it, +Inf entries with a finite radius.
  ball = @(x, tau) all(isfinite(x)) && all(x >= 0) && sum(x) <= tau * (1 + 1e-12);
  cases = {{1e308 * [1; 1; 1], 1e308}, {1e305 * (1:1000)', 1e306}, ...
           {realmax * [1; 1; 1; 1], 1}, {[realmax; realmax; 1e-300], realmax}};
  for k = 1:numel(cases)
    [b, tau] = cases{k}{:};
    xo = clipByOrder(b, tau);
    xq = clipByQueue(b, tau);
    xp = clipByPivot(b, tau);
    assert(ball(xo, tau) && ball(xq, tau) && ball(xp, tau), 'case %d', k);
    % The three agree within rounding of the largest entry.
    assert(max(abs(xo - xp)) <= 1e-12 * max(b), 'case %d', k);
    assert(max(abs(xq - xp)) <= 1e-12 * max(b), 'case %d', k);
  end
  assert(abs(clipByOrder(1e308 * [1; 1; 1], 1e308) - 1e308 / 3) <= 1e293);

  % Weights whose squares pass the largest double: theta rounds to 1 and the
  % entries, 5e-201 each, to 0; no NaN.
  assert(clipByQueue([1e200; 1e200], [1e200; 1e200], 1), [0; 0]);
  x = clipByQueue([1e300; 2e300; 1], [1e100; 1e100; 1], 1e307);
  assert(all(isfinite(x)) && all(x >= 0));
  assert(sum([1e100; 1e100; 1] .* x) <= 1e307 * (1 + 1e-12));

  % +Inf entries with a finite radius share it; with weights, those of the
  % smallest weight take it.
  assert(clipByOrder([Inf; 5; Inf], 3), [1.5; 0; 1.5]);
  [x, k] = clipByQueue([Inf; 5; Inf], 3);
  assert(x, [1.5; 0; 1.5]);
  assert(k, 0);
  assert(clipByQueue([Inf; 5; Inf], [2; 1; 1], 3), [0; 0; 3]);
  assert(clipByPivot([Inf; 5; Inf], 3), [1.5; 0; 1.5]);
end
