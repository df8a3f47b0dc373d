function samples = quillon_drawChains(G, nodePot, edgePot, nSweeps, nStates, nChains, seeds)
%quillon_drawChains  nChains Gibbs chains of Quillon_chainDraw, the columns of the result.
%
%   With seeds [] the chains continue the process's draw stream one after
%   the other. Otherwise chain c first seeds the stream with
%   Quillon_seedDraws(seeds(c)), so that its draws depend on its seed
%   alone: the same chain whichever process runs it and whatever ran
%   before it. quillon_sample and the workers of quillon_parSample both
%   draw here, with the seeds of quillon_parSeeds, and so agree.
%   G has passed quillon_requireGraph.
  % Fresh copies for every chain: int32 + int32 copies several times faster
  % than int32 + double, and indexing such as a(:, :) would share the data.
  fresh = int32(0);
  seeded = ~isempty(seeds);
  samples = zeros(G.nNodes, nChains, 'int32');
  for c = 1:nChains
    if seeded
      Quillon_seedDraws(seeds(c));
    end
    samples(:, c) = Quillon_chainDraw(nodePot, edgePot, G.edgeEnds + fresh, nStates, ...
                                      G.nodeEdgeStart + fresh, G.nodeEdgeList + fresh, nSweeps);
  end
end
