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
  seeded = ~isempty(seeds);
  samples = zeros(G.nNodes, nChains, 'int32');
  for c = 1:nChains
    if seeded
      Quillon_seedDraws(seeds(c));
    end
    samples(:, c) = Quillon_chainDraw(nodePot, edgePot, G.edgeEnds, nStates, G.nodeEdgeStart, ...
                                      G.nodeEdgeList, nSweeps);
  end
end
