function test_projectionsAgree()
  % Where their contracts agree (a column of positive entries, a radius
  % between 1e-14 and their sum), the three projections give the same point
  % within rounding, under any state of the generator behind clipByPivot, and
  % that point satisfies the projection's optimality conditions.
  rand('seed', 3);
  for trial = 1:60
    n = 1 + floor(200 * rand());
    b = rand(n, 1) .* 10 .^ (4 * rand() - 2);
    if rand() < 0.3
      b = round(b * 4) / 4 + 0.25;          % many ties
    end
    tau = sum(b) * rand() * 0.99 + 1e-13;
    x1 = clipByOrder(b, tau);
    x2 = clipByQueue(b, tau);
    x3 = clipByPivot(b, tau);
    scale = max(b) * n * eps * 8;
    assert(max(abs(x1 - x2)) <= scale, 'clipByQueue differs from clipByOrder');
    assert(max(abs(x1 - x3)) <= scale, 'clipByPivot differs from clipByOrder');
    % x >= 0, sum x = tau, one threshold on the support, none above it outside.
    assert(all(x3 >= 0));
    assert(abs(sum(x3) - tau) <= scale);
    support = x3 > 0;
    theta = b(support) - x3(support);
    assert(max(theta) - min(theta) <= scale);
    assert(all(b(~support) <= min(theta) + scale));
  end
end
